#pragma once
// For fixtures whose tests give the generator its values: Script() makes the
// generator draw them in turn, and script_ counts the draws taken.

#include <memory>
#include <utility>
#include <vector>

#include "shell/random.h"

class ScriptedDraws {
 protected:
  void Script(std::vector<int> values) {
    script_ = std::make_shared<ScriptedRandom>(std::move(values));
    auto script = script_;
    SetRandomSource([script] { return script->Next(); });
  }

  std::shared_ptr<ScriptedRandom> script_;
};
