#pragma once

#include <QList>
#include <string>
#include <vector>

class QUrl;

// The paths of the files of this machine among dropped `urls`, in the drop's order, as
// byte strings: the bytes come from the URL's percent-encoded path, so a name that is not
// valid UTF-8 keeps its bytes. URLs of other schemes and of other hosts are left out.
std::vector<std::string> LocalFileBytes(const QList<QUrl>& urls);
