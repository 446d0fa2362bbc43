#pragma once
// Registers the shop's popups that the floor opens.
void RegisterShopOpeners();
