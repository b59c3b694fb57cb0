#pragma once

// The program starts by creating its start-up window, FrmBase, whose load handler does the rest.
void StartProgram();
