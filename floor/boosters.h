#pragma once
// What the boosters running on the floor keep.
struct PlayareaBoosters {};
