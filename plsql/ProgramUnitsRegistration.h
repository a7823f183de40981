#pragma once

// Installs the program-unit windows in the ProgramUnits slot and lists them as the script window
// kind "Program Window". Called once by the composition root.
void registerProgramUnits();
