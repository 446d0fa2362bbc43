#pragma once
// Managers, master chefs, the flying bonus object and the clouds.
struct PlayareaWorkers {};
