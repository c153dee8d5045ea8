// UTF-16 texts of the core libraries and Qt's strings are the same code units.
#pragma once

#include <QString>

#include "ruvo/common/WideString.h"

namespace ruvo {

inline QString ToQ(WideStringView text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline WideString FromQ(const QString& text)
{
    return text.toStdU16String();
}

}  // namespace ruvo
