#pragma once
// The strings of the user-interface base library's logic: the colour table's entry names, which
// also name the entries' registry values. The program calls the registration at start-up;
// tests of this library call it first.

// Registers the library's strings. Harmless when repeated.
void RegisterUikitResources();
