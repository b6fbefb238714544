#pragma once
// Every control a page or dialog makes carries its member's name as objectName, so that
// the program and its tests find it by that name. Made and named in one line:
//     lblRF = Named(new QLabel(this), "lblRF");
//     btnSet = Named(new QPushButton(UiTextTable[UT_Set], this), "btnSet");
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <type_traits>

// Gives the object (a widget, a timer, a layout...) its name and hands it back.
template <typename T>
T* Named(T* object, const char* name)
{
    static_assert(std::is_base_of_v<QObject, T>, "only a QObject carries an objectName");
    object->setObjectName(QLatin1String(name));
    return object;
}

// The same for a name made at run time, one control of several channels
// ("edtScramblerCh2EcmgIp").
template <typename T>
T* Named(T* object, const QString& name)
{
    static_assert(std::is_base_of_v<QObject, T>, "only a QObject carries an objectName");
    object->setObjectName(name);
    return object;
}
