#pragma once

#include <QString>
#include <QTemporaryDir>

// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);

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
