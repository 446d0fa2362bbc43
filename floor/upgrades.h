#pragma once
// Floor upgrades, milestones, unlocks and the truck upgrade's widgets and values.
struct PlayareaUpgrades {};
