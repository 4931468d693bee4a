// The main block of KVR4471.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "platform/DataFolder.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // One run per user and desktop: a second start ends at once, silently.
    kvr::SingleInstance instance;
    if (!instance.tryAcquire())
        return 0;

    kvr::DataFolder::init(QDir::currentPath());
    QApplication::setApplicationName(QStringLiteral("KVR4471"));
    // No display name: the desktop would append it to every caption, and the
    // captions of the windows and message boxes are meant to read exactly as set.

    IniciaAplicacao();
    FormMenu->show();
    app.exec();
    EncerraAplicacao();
    return 0;
}
