// The style and the script every web page of a grid carries, as written into the page.
#pragma once

namespace vorane::webpage::parts {

// The page's style sheet: the grid drawn as the print draws it, beside the definitions on
// a wide screen, above them on a narrow one.
extern const char *const Style;
// The solver: reads the grid from the data of #cadre, draws its cells and labels, and
// handles the reader's clicks, keys and buttons.
extern const char *const Script;

} // namespace vorane::webpage::parts
