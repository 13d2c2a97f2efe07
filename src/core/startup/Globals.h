// The program-wide values every window reads: the grid being worked on and the data directory.
#pragma once

#include <QString>

namespace vorane {

struct Globals {
    QString GridFilePath;   // the grid file being worked on, as the file dialog returned it
    float RowCount = 0;     // rows of the current grid, 7..28
    float ColumnCount = 0;  // columns of the current grid, 7..25
    QString LineBreak;      // "\r\n", fixed at the first menu load
    qint16 StartupDone = 0; // 1 once the first menu load has run
    QString DataDirectory;  // working directory at the first menu load

    // Fixes LineBreak and DataDirectory at the first call only.
    void firstLoad(const QString &workingDirectory);
    // A file of the data directory.
    QString dataFile(const QString &name) const;
};

Globals &globals();

} // namespace vorane
