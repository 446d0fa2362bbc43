#pragma once
// The machine parts of the ten floors' lines, kept for the product runs (Floor0Machine1 ... Floor9Machine5).
struct PlayareaMachines {};
