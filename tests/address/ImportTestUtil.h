// Shared by the import and export tests: addresses written by field name, readable
// descriptions for comparing them, and the address files in tests/data/addresses.
#pragma once

#include "TestPaths.h"

#include "address/core/ImportMapping.h"
#include "address/core/ImportText.h"
#include "address/core/Placeholders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The index of a field by its name ("Vorname"; "Logo" for the logo file name).
inline int FieldIndex(const char *name)
{
    const QString wanted = QString::fromUtf8(name);
    for (int target = 0; target < kImportTargetCount; ++target)
        if (ImportTargetName(target) == wanted) return target;
    ADD_FAILURE() << "no such field: " << name;
    return 0;
}

// An address with the named fields set and all others empty.
inline AddressRecord With(std::initializer_list<std::pair<const char *, QString>> fields)
{
    AddressRecord address;
    for (const auto &[name, value] : fields) address[size_t(FieldIndex(name))] = value;
    return address;
}

// "Vorname=Jürgen | Name=Müller" (filled fields only; line breaks shown as \r\n), so that a
// failed comparison says which field differs.
inline std::string Describe(const AddressRecord &address)
{
    QStringList parts;
    for (int target = 0; target < kImportTargetCount; ++target) {
        QString value = address[size_t(target)];
        if (value.isEmpty()) continue;
        value.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
        parts.append(ImportTargetName(target) + QLatin1Char('=') + value);
    }
    return parts.join(QStringLiteral(" | ")).toStdString();
}

inline std::vector<std::string> Describe(const std::vector<AddressRecord> &addresses)
{
    std::vector<std::string> out;
    for (const AddressRecord &address : addresses) out.push_back(Describe(address));
    return out;
}

inline std::vector<std::string> Describe(const std::vector<ImportProblem> &problems)
{
    std::vector<std::string> out;
    for (const ImportProblem &problem : problems) out.push_back(ProblemLine(problem).toStdString());
    return out;
}

inline QString AddressFixture(const char *name) { return TestDataDir() + QStringLiteral("/addresses/") + QLatin1String(name); }

inline QByteArray AddressFixtureBytes(const char *name)
{
    QFile f(AddressFixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
