// The registry of dialog templates compiled into modules.
#include "dialog_templates.h"

#include <strings.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace winuser {
namespace {

// A template name: a number, or a text compared without case.
struct TemplateKey {
  // -1 marks a key that is compared by its text.
  int number = -1;
  std::string text;
};

TemplateKey KeyOf(LPCSTR name) {
  // Such a name is a number in pointer form and must not be read as text.
  if (IS_INTRESOURCE(name)) return {static_cast<int>(reinterpret_cast<uintptr_t>(name)), {}};
  if (name[0] == '#' && name[1]) {
    char* end = nullptr;
    const long number = std::strtol(name + 1, &end, 10);
    // The whole rest must be a number that fits 16 bits: "#12" becomes 12, while "#12a" and
    // "#70000" stay texts.
    if (*end == '\0' && number >= 0 && number <= 0xFFFF) return {static_cast<int>(number), {}};
  }
  return {-1, name};
}

bool SameKey(const TemplateKey& a, const TemplateKey& b) {
  // A text key has -1 here, so a number never equals a text.
  if (a.number >= 0 || b.number >= 0) return a.number == b.number;
  return strcasecmp(a.text.c_str(), b.text.c_str()) == 0;
}

struct Registry {
  std::mutex lock;
  std::map<HINSTANCE, std::vector<std::pair<TemplateKey, win::DialogTemplate>>> modules;
};

// Allocated once and never deleted, so it still exists for calls made during static destruction.
Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

}  // namespace

std::optional<win::DialogTemplate> FindDialogTemplate(HINSTANCE module, LPCSTR name) {
  if (!name) return std::nullopt;
  const TemplateKey wanted = KeyOf(name);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.modules.find(module);
  if (it == registry.modules.end()) return std::nullopt;
  // The template is copied while the lock is held, so the result survives a later unregistering.
  for (const auto& [key, dialog] : it->second)
    if (SameKey(key, wanted)) return dialog;
  return std::nullopt;
}

}  // namespace winuser

namespace win {

void RegisterDialogTemplates(HINSTANCE module, const std::vector<DialogTemplate>& templates) {
  using namespace winuser;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto& entries = registry.modules[module];
  for (const DialogTemplate& dialog : templates) {
    if (!dialog.name) continue;
    win::NoteResource(module, RT_DIALOG, dialog.name);
    TemplateKey key = KeyOf(dialog.name);
    // A later template replaces an earlier one of the same key, even within one call, so each key
    // occurs once per module.
    std::erase_if(entries, [&](const auto& entry) { return SameKey(entry.first, key); });
    DialogTemplate copy = dialog;
    copy.name = nullptr;  // the caller's name text need not outlive the call
    entries.emplace_back(std::move(key), std::move(copy));
  }
}

void UnregisterDialogTemplates(HINSTANCE module) {
  using namespace winuser;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Drops all of the module's templates; copies already handed out stay valid.
  registry.modules.erase(module);
  win::ForgetResources(module, RT_DIALOG);
}

}  // namespace win
