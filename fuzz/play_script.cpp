// Play-script reader: any text gives entries or one error line, never a crash.
#include "app/PlayScript.h"
#include "engine/serialize/JsonFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  std::string error;
  PlayScript script;
  if (engine::ParseJson(fuzz::Text(data, size), doc, error))
    PlayScript::Read(doc, "fuzz.json", script, error);
  return 0;
}
