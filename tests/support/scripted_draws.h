#pragma once
// For fixtures whose tests give the generator its values: Script() makes the
// generator the fixture names draw them in turn, and script_ counts the draws
// taken.

#include <memory>
#include <utility>
#include <vector>

#include "match/random.h"

class ScriptedDraws {
 protected:
  virtual ~ScriptedDraws() = default;
  // The generator the script stands in for.
  virtual Random& ScriptedGenerator() = 0;

  void Script(std::vector<int> values) {
    script_ = std::make_shared<ScriptedRandom>(std::move(values));
    auto script = script_;
    ScriptedGenerator().SetSource([script] { return script->Next(); });
  }

  std::shared_ptr<ScriptedRandom> script_;
};
