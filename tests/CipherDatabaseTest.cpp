#include "Core/CipherDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(CipherDatabase, RunsOnSqlCipher)
{
    TempDir dir;
    CipherDatabase db;
    db.Open(dir / "a.db", wxString());
    EXPECT_FALSE(db.CipherVersion().empty());
}
