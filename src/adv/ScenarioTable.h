// The talk scenes by number.
#pragma once

// The script of scenario n, or null for a number that starts nothing.
const char* ScenarioScript(int n);
