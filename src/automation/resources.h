#pragma once
// The strings of the automation library's logic: envelope names and menu texts. The program
// calls the registration at start-up; tests of this library call it first.

// Registers the library's strings. Harmless when repeated.
void RegisterAutomationResources();
