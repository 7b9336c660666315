#include "TestSupport.h"

#include "AppPaths.h"

QString fixturePath(const QString& name)
{
    return QStringLiteral(VANTREL_TEST_FIXTURES_DIR "/") + name;
}

TempProgramDirectory::TempProgramDirectory()
{
    AppPaths::setProgramDirectoryForTesting(m_dir.path());
}

TempProgramDirectory::~TempProgramDirectory()
{
    AppPaths::setProgramDirectoryForTesting({});
}

QString TempProgramDirectory::dataPath(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() + QStringLiteral("/Data")
                              : m_dir.path() + QStringLiteral("/Data/") + relative;
}
