// How a game event becomes a trace record. The record's name is the one the event was declared with
// (engine::NamedEvent); a name that begins with a dot is written after the kind of the component that
// raised it ("StaticEnemy.OnWarning"), and the record lists the kinds that can write it.
//
//   record(&Lasso::OnThrowing, [](Lasso&, bool v) { return json{{"value", v}}; });
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/trace.h"

namespace app {

struct EventRecord {
  std::vector<std::string> names;  // every name it can be written under (what --until may wait for)
  Trace::Binder bind;              // listens to the event of a component as it starts
};

// The kind a record names: an enemy's from the kinds table, any other game component's from its type.
std::string recordKind(const engine::Component& c);

// The name a record of `declared` is written under for component `c`.
inline std::string recordName(std::string_view declared, const engine::Component& c) {
  return declared.front() == '.' ? recordKind(c) + std::string(declared) : std::string(declared);
}

// A record of `event` on components of type T, with the fields `fields(component, args...)` makes;
// `kinds` are the kinds that write it when its name takes one.
template <class T, engine::EventName Name, class... Args, class F>
EventRecord record(engine::NamedEvent<Name, Args...> T::*event, F fields, const std::vector<std::string>& kinds = {}) {
  constexpr std::string_view declared = engine::NamedEvent<Name, Args...>::name;
  EventRecord r;
  if (declared.front() != '.') r.names.emplace_back(declared);
  else
    for (const std::string& kind : kinds) r.names.push_back(kind + std::string(declared));
  r.bind = [event, fields](engine::Component& c, Trace& trace) {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) return;
    const std::string name = recordName(engine::NamedEvent<Name, Args...>::name, c);
    trace.keep(*t, (t->*event).listen([&trace, t, name, fields](Args... args) { trace.emit(name, fields(*t, args...)); }));
  };
  return r;
}

// The fields of a record that has none of its own.
inline constexpr auto none = [](const auto&...) { return nlohmann::json::object(); };

// The records of play and flow (trace_bindings.cpp) and of the fighting kinds (trace_hazards.cpp).
std::vector<EventRecord> playRecords();
std::vector<EventRecord> hazardRecords();

}  // namespace app
