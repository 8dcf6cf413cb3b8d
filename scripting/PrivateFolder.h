// A folder that holds a socket only this user may reach: a real folder (not a link to one),
// owned by this user, with no permission bits for group or others. Whoever else could enter
// or change it could reach the socket, or put something else at its name.
#pragma once

#include <QString>

// Makes `folder` with mode 0700 when it is missing (its parent must exist), then checks it as
// CheckPrivateFolder does. An empty text when it can be used, else one line saying why not.
QString MakePrivateFolder(const QString& folder);

// Checks `folder` without changing anything; the folder itself is looked at, never what a link
// in its place leads to. An empty text when it can be used, else one line saying why not.
QString CheckPrivateFolder(const QString& folder);
