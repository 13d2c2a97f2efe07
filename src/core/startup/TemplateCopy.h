// Making a new grid file from the template, all at once or not at all.
#pragma once

#include "core/storage/Status.h"

#include <QString>

namespace vorane {

inline constexpr const char *TemplateFileName = "fichmod.mod";

// Copies the template to destination, replacing any file there. The copy is written
// beside the destination under a temporary name and renamed into place only once
// whole, so a failing copy leaves no half-written file and an old file intact. A template
// that is not a grid file is refused before anything is written.
Status copyTemplate(const QString &templatePath, const QString &destination);

} // namespace vorane
