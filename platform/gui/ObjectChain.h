#pragma once
// Whether an object lies inside another (itself included), by its chain of parents: a call
// or poll of an editor embedded in a page counts as the page's.
#include <QObject>

inline bool IsInside(const QObject* object, const QObject* ancestor)
{
    for (const QObject* o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}
