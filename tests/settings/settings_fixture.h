#pragma once
// The settings file in a fresh temporary XDG_CONFIG_HOME, with the settings,
// the master volume and the shake's view scale back at their defaults after.

#include <string>

#include "persistence/persistence_fixture.h"
#include "settings/settings.h"
#include "shell/audio.h"

class SettingsTest : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    configHome = root + "/config";
    SetEnv("XDG_CONFIG_HOME", configHome.c_str());
  }
  void TearDown() override {
    PlayerSettings().Apply();
    PersistenceTest::TearDown();
  }

  std::string SettingsFile() const { return configHome + "/brinebash/settings"; }

  std::string configHome;
  PlayerSettings settings;
};
