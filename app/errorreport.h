#pragma once

#include <QString>

class QWidget;

// The application's default report of a toolkit failure: a modal message box with an error icon
// and one OK button, titled with the application's name.
namespace errorreport {

// The executable's file name without its folder, cut at its first full stop, every letter after
// the first in lower case.
QString applicationTitle(const QString& executablePath);

// The message, with a full stop added when its last character codes above the full stop.
QString reportText(const QString& message);

void show(QWidget* parent, const QString& message);

} // namespace errorreport
