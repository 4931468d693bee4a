#pragma once
// The main window's exit as the operator's click makes it, from inside the message
// loop, and what the windows told meanwhile.
#include "app/UnitMenu.h"
#include "core/UnitDM.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

// Closes the main window from inside the message loop and ends the loop right after:
// true when the exit went through (it ended the run).
inline bool fechaOMenu()
{
    bool fechou = false;
    QTimer::singleShot(0, FormMenu, [&fechou] {
        FormMenu->close();
        // An exit that went through has closed every file and the database, and told
        // the loop to end.
        fechou = !DM->DBRegLoc->connected();
        if (!fechou)
            QCoreApplication::exit(7);   // the run goes on: only this loop ends
    });
    QCoreApplication::exec();
    return fechou;
}

// The boxes with only an OK button: what the windows told.
inline QStringList caixas(const ScriptedDialogs &dialogos)
{
    QStringList textos;
    for (const kvr::MessageRequest &m : dialogos.messages())
        if (m.buttons == kvr::MsgButtons::Ok)
            textos << m.text;
    return textos;
}
