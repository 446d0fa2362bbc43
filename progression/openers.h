#pragma once
// Registers the popups of the factory's progression that the floor opens.
void RegisterProgressionOpeners();
