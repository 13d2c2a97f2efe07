// What every Vorane process with windows sets up first: its name, French dialogs, and a
// program that ends only through the menu's way out.
#pragma once

namespace vorane::ui {

// Call once, right after the QApplication is made.
void setUpApplication();

} // namespace vorane::ui
