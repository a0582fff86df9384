#pragma once
// The framework's dialogs as one set, for the main window's exit.

// Closes every open framework dialog as its Cancel would (custom units, unit format,
// transparency, about this skin) and every help window. The main window calls this before it
// frees its options, units table or skin list, so that no dialog outlives what it edits.
void CloseFrameworkDialogs();
