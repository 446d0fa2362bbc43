#pragma once
// Registers the popups of the factory floor itself with the floor's openers table.
void RegisterFloorOpeners();
