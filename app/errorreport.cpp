/*
 * The two helpers only transform strings; show combines them and then blocks in the box's own
 * event loop until the user closes it.
 */
#include "errorreport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace errorreport {

QString applicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    // The first character keeps its case: /opt/ArrayDemo.bin becomes ArrayDemo, then Arraydemo.
    return name.left(1) + name.mid(1).toLower();
}

QString reportText(const QString& message) {
    // A closing ! or ) codes below the full stop and gets nothing added; a letter or digit does.
    if (!message.isEmpty() && message.back() > QChar('.')) {
        return message + '.';
    }
    return message;
}

void show(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()), reportText(message),
                    QMessageBox::Ok, parent);
    box.setObjectName("errorReport");
    box.exec();
}

} // namespace errorreport
