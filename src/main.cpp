// The main block of KVR4471.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "platform/DataFolder.h"
#include "platform/widgets/Dialogs.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // One run per user and desktop: a second start ends at once, silently. A lock
    // that cannot be taken nor read as ours is said, and the run ends.
    kvr::SingleInstance instance;
    switch (instance.acquire()) {
    case kvr::SingleInstance::Outcome::Acquired:
        break;
    case kvr::SingleInstance::Outcome::RunningAlready:
        return 0;
    case kvr::SingleInstance::Outcome::Unusable:
        std::fprintf(stderr, "%s\n", instance.problem().toLocal8Bit().constData());
        kvr::showError(nullptr, instance.problem());
        return 1;
    }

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
