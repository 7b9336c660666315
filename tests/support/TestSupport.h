#pragma once

#include "TestWait.h"

#include <QString>
#include <QTemporaryDir>

// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// A port on 127.0.0.1 with nothing listening on it: bound once by the system's choice, then released.
int closedLocalPort();

// A fresh program directory for one test: AppPaths points at it while the object lives.
class TempProgramDirectory
{
public:
    TempProgramDirectory();
    ~TempProgramDirectory();
    TempProgramDirectory(const TempProgramDirectory&) = delete;
    TempProgramDirectory& operator=(const TempProgramDirectory&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataPath(const QString& relative = {}) const;

private:
    QTemporaryDir m_dir;
};
