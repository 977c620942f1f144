#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The faces the window draws its texts in. It asks for Tahoma; where that is missing, or too wide
// for the labels, or its bold is no heavier than its regular, the next face that fits serves the
// role instead. The choice is made once and kept here.
namespace fonts {

struct Choice {
    QString regular; // the family for the regular texts
    QString bold;    // the family for the bold texts
    // Where no face fits a role, the first there is serves it narrowed to this, in percent.
    int regularStretch = 100;
    int boldStretch = 100;
};

// A text the window shows in a label: at its character height and weight it must fit the width.
struct Caption {
    QString text;
    int pixelSize;
    bool bold;
    int width;
};

// The choice among the candidate families, in order of preference, of those installed, for the
// captions given.
Choice choose(const QStringList& candidates, const QList<Caption>& captions);

// The choice among Tahoma and the faces of similar width, made on the first call for the
// captions given then (the window's, measured on its live labels) and kept.
const Choice& choice(const QList<Caption>& captions);

// A font of the role's family at a character height in pixels, of the choice made.
QFont font(int pixelSize, bool bold);

// Ink of a bold text over the same text regular, in the family at the pixel size.
double boldInkRatio(const QString& family, int pixelSize);

} // namespace fonts
