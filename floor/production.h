#pragma once
// The production cycle's state: storage, lift and truck, kept only in the scene's memory.
struct PlayareaProduction {};
