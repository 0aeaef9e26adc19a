#pragma once

#include <QList>
#include <string>
#include <vector>

class QUrl;

// The byte paths of the local files among dropped `urls`, in order, with the bytes of
// names that are not valid UTF-8 kept; other schemes and other hosts are left out.
std::vector<std::string> LocalFileBytes(const QList<QUrl>& urls);
