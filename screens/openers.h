#pragma once
// Registers the popups of the front screens and settings that the floor opens.
void RegisterScreenOpeners();
