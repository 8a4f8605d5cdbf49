// A settings store of its own in a temporary folder, installed as the
// program's current configuration for the length of one test.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>

class SettingsFixture : public testing::Test
{
protected:
    void SetUp() override { InstallSettings(); }
    void TearDown() override { delete wxConfigBase::Set(nullptr); }

    void InstallSettings()
    {
        delete wxConfigBase::Set(new wxFileConfig("Tarnwick", "HollisVantree",
                                                  settingsDir / "tarnwick3.cfg", wxEmptyString,
                                                  wxCONFIG_USE_LOCAL_FILE));
    }
    wxConfigBase& Settings() { return *wxConfigBase::Get(); }

    TempDir settingsDir{"settings"};
};
