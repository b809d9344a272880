#include "app/editor/property_form.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace app::editor {

namespace {

using Kind = engine::FieldInfo::Kind;

const ImVec4 DEFAULT_TEXT{0.6f, 0.6f, 0.6f, 1};
const ImVec4 UNKNOWN_TEXT{1, 0.4f, 0.35f, 1};

std::string pointerOf(const engine::FieldInfo& f) { return f.object + "/" + engine::pointerKey(f.key); }

std::string shown(const nlohmann::json& v) {
  if (v.is_null()) return "none";
  if (v.is_number_float()) return engine::shortNumber(static_cast<double>(v.get<float>()));
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + shown(v[i]);
    return s + "]";
  }
  return v.dump();
}

OrderedJson ordered(const nlohmann::json& v) { return OrderedJson::parse(v.dump()); }

// "9, 12" <-> [9, 12]
std::string listText(const OrderedJson& v) {
  std::string s;
  if (v.is_array())
    for (const auto& n : v) s += (s.empty() ? "" : ", ") + (n.is_number() ? engine::shortNumber(n.get<double>()) : n.dump());
  return s;
}
std::optional<OrderedJson> parseList(const std::string& text) {
  OrderedJson out = OrderedJson::array();
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    if (end == item.c_str()) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end != '\0') return std::nullopt;
    if (v == static_cast<double>(static_cast<long long>(v))) out.push_back(static_cast<long long>(v));
    else out.push_back(clean(v));
  }
  return out;
}

float speedOf(const engine::Range& r) { return r.max - r.min <= 10 ? 0.01f : 0.05f; }

}  // namespace

void PropertyForm::track(const std::string& pointer, const std::optional<OrderedJson>& before) {
  if (ImGui::IsItemActivated()) before_[pointer] = before;
  if (ImGui::IsItemDeactivatedAfterEdit() && before_.count(pointer)) {
    editor_.commit(pointer, before_[pointer]);
    before_.erase(pointer);
  }
}

bool PropertyForm::text(const char* label, const std::string& pointer, std::string value, std::string& out, bool lines) {
  auto it = typing_.find(pointer);
  if (it != typing_.end()) value = it->second;
  if (lines ? ImGui::InputTextMultiline(label, &value, ImVec2(-1, 54)) : ImGui::InputText(label, &value))
    typing_[pointer] = value;
  frame_.mark(pointer);
  if (ImGui::IsItemDeactivated() && typing_.count(pointer)) {
    out = typing_[pointer];
    typing_.erase(pointer);
    return true;
  }
  return false;
}

void PropertyForm::draw(const std::string& object) {
  // The controls line up after the widest name, and keep at least half the panel.
  float widest = 0;
  for (const engine::FieldInfo& f : editor_.check().outline.fields.fields())
    if (f.object.rfind(object, 0) == 0) widest = std::max(widest, ImGui::CalcTextSize(f.key.c_str()).x);
  column_ = std::clamp(widest + ImGui::GetStyle().ItemSpacing.x * 2, MIN_COLUMN, ImGui::GetContentRegionAvail().x * 0.5f);
  ImGui::PushID(object.c_str());
  fields(object, 0);
  // What the reader never asked for: an unknown field, a typo the check names.
  if (auto v = editor_.document().at(object); v && v->is_object()) {
    for (const auto& [key, member] : v->items()) {
      if (key == "notes" || editor_.check().outline.fields.find(object, key)) continue;
      ImGui::TextColored(UNKNOWN_TEXT, "%s: unknown field", key.c_str());
      ImGui::SameLine();
      ImGui::PushID(key.c_str());
      if (ImGui::SmallButton("remove")) editor_.setField(object, key, std::nullopt);
      ImGui::PopID();
    }
    // Notes: free text any object may carry (the level's own are a field its reader asks for).
    if (editor_.check().outline.fields.find(object, "notes")) {
      ImGui::PopID();
      return;
    }
    std::string notes = v->contains("notes") && (*v)["notes"].is_string() ? (*v)["notes"].get<std::string>() : "";
    ImGui::TextColored(DEFAULT_TEXT, "notes");
    if (ImGui::InputTextMultiline("##notes", &notes, ImVec2(-1, 50))) typing_[object + "/notes"] = notes;
    frame_.mark(object + "/notes");
    if (ImGui::IsItemDeactivated() && typing_.count(object + "/notes")) {
      const std::string t = typing_[object + "/notes"];
      typing_.erase(object + "/notes");
      editor_.setField(object, "notes", t.empty() ? std::nullopt : std::optional<OrderedJson>(t));
    }
  }
  ImGui::PopID();
}

void PropertyForm::fields(const std::string& object, int depth) {
  bool afterArchetype = false;
  for (const engine::FieldInfo* f : editor_.check().outline.fields.of(object)) {
    // The level's own sections have panels of their own; what a file is, is no field to edit.
    if (object.empty() && (f->kind == Kind::List || f->kind == Kind::Object || f->key == "format" || f->key == "version"))
      continue;
    if (f->key == "archetype") afterArchetype = true;
    field(*f, afterArchetype && f->key != "archetype", depth);
  }
}

void PropertyForm::field(const engine::FieldInfo& f, bool afterArchetype, int depth) {
  const std::string pointer = pointerOf(f);
  const std::optional<OrderedJson> given = editor_.document().at(pointer);
  const OrderedJson value = given ? *given : ordered(f.fallback);
  ImGui::PushID(f.key.c_str());
  const std::string label = f.key + (f.required ? " *" : "");
  if (f.kind == Kind::Object) {
    if (!given) {
      if (ImGui::SmallButton(("add " + f.key).c_str())) editor_.setField(f.object, f.key, OrderedJson::object());
      frame_.mark(pointer);
    } else if (ImGui::TreeNodeEx(f.key.c_str(), depth == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0)) {
      fields(pointer, depth + 1);
      if (!f.required && ImGui::SmallButton(("take out " + f.key).c_str())) editor_.setField(f.object, f.key, std::nullopt);
      ImGui::TreePop();
    }
    ImGui::PopID();
    return;
  }
  if (f.kind == Kind::List) {
    if (!f.refersTo.empty()) names(f, pointer);
    else items(f, pointer, depth);
    ImGui::PopID();
    return;
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(given ? ImVec4(1, 1, 1, 1) : DEFAULT_TEXT, "%s", label.c_str());
  if (ImGui::IsItemHovered()) {
    std::string tip = f.fallback.is_null() ? "no default" : (afterArchetype ? "archetype: " : "default: ") + shown(f.fallback);
    if (f.kind == Kind::Number || f.kind == Kind::Vector)
      tip += "\nfrom " + engine::shortNumber(f.range.min) + " to " + engine::shortNumber(f.range.max);
    ImGui::SetTooltip("%s", tip.c_str());
  }
  ImGui::SameLine(column_);
  // A field that has no value unless given (a walker's own start): given from where it stands now.
  if (!given && f.fallback.is_null() && !f.required) {
    ImGui::TextColored(DEFAULT_TEXT, "not given");
    ImGui::SameLine();
    if (ImGui::SmallButton("give")) {
      OrderedJson start = f.kind == Kind::Vector ? OrderedJson{0, 0, 0} : f.kind == Kind::Text ? OrderedJson("") : OrderedJson(0);
      if (auto anchor = editor_.anchorOf(f.object); anchor && f.kind == Kind::Vector) start = cleanPoint(anchor->at);
      editor_.setField(f.object, f.key, start);
    }
    frame_.mark(pointer);
    ImGui::PopID();
    return;
  }
  const bool removable = given && !f.required && f.key != "kind";  // another kind is picked from the list
  ImGui::SetNextItemWidth(removable ? -28 : -1);
  if (!given) ImGui::PushStyleColor(ImGuiCol_Text, DEFAULT_TEXT);
  switch (f.kind) {
    case Kind::Number: {
      float v = value.is_number() ? value.get<float>() : static_cast<float>(std::max(0.0, f.range.min));
      if (ImGui::DragFloat("##v", &v, speedOf(f.range), static_cast<float>(f.range.min), static_cast<float>(f.range.max), "%.3g",
                           ImGuiSliderFlags_AlwaysClamp))
        editor_.preview(pointer, OrderedJson(clean(v)));
      frame_.mark(pointer);
      track(pointer, given);
      break;
    }
    case Kind::Integer: {
      int v = value.is_number() ? value.get<int>() : 0;
      if (ImGui::DragInt("##v", &v, 1, static_cast<int>(std::max<long long>(f.whole.min, -1000000000)),
                         static_cast<int>(std::min<long long>(f.whole.max, 1000000000)), "%d", ImGuiSliderFlags_AlwaysClamp))
        editor_.preview(pointer, OrderedJson(v));
      frame_.mark(pointer);
      track(pointer, given);
      break;
    }
    case Kind::Boolean: {
      bool v = value.is_boolean() && value.get<bool>();
      if (ImGui::Checkbox("##v", &v)) editor_.setField(f.object, f.key, OrderedJson(v));
      frame_.mark(pointer);
      break;
    }
    case Kind::Vector:
    case Kind::Numbers: {
      // One control a number, each named ("/scenery/0/size/2") so a script can type into it.
      const std::size_t n = std::min<std::size_t>(f.kind == Kind::Vector ? 3 : f.count, 4);
      const float width = (ImGui::CalcItemWidth() - ImGui::GetStyle().ItemInnerSpacing.x * static_cast<float>(n - 1)) /
                          static_cast<float>(n);
      for (std::size_t i = 0; i < n; ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::SetNextItemWidth(width);
        float v = value.is_array() && i < value.size() && value[i].is_number() ? value[i].get<float>() : 0;
        if (ImGui::DragFloat("##c", &v, speedOf(f.range) * 2, static_cast<float>(f.range.min), static_cast<float>(f.range.max),
                             "%.2f", ImGuiSliderFlags_AlwaysClamp)) {
          OrderedJson out = value.is_array() && value.size() == n ? value : OrderedJson::array();
          if (out.size() != n) out = OrderedJson(std::vector<double>(n, 0.0));
          out[i] = clean(v);
          editor_.preview(pointer, out);
        }
        frame_.mark(pointer + "/" + std::to_string(i));
        track(pointer, given);
        ImGui::PopID();
      }
      break;
    }
    case Kind::Colour: {
      float c[4] = {1, 1, 1, 1};
      for (std::size_t i = 0; i < 4 && value.is_array() && i < value.size(); ++i) c[i] = value[i].get<float>();
      const bool alpha = value.is_array() && value.size() == 4 && c[3] < 1;
      if (alpha ? ImGui::ColorEdit4("##v", c) : ImGui::ColorEdit3("##v", c)) {
        OrderedJson out = OrderedJson::array();
        for (int i = 0; i < (alpha ? 4 : 3); ++i) out.push_back(std::round(c[i] * 100.0) / 100.0);
        editor_.preview(pointer, out);
      }
      frame_.mark(pointer);
      track(pointer, given);
      break;
    }
    case Kind::Choice: {
      const std::string now = value.is_string() ? value.get<std::string>() : "";
      if (ImGui::BeginCombo("##v", now.c_str())) {
        for (const std::string& c : f.choices)
          if (ImGui::Selectable(c.c_str(), c == now)) editor_.setField(f.object, f.key, OrderedJson(c));
        ImGui::EndCombo();
      }
      frame_.mark(pointer);
      break;
    }
    case Kind::Text:
    case Kind::File: {
      const std::string now = value.is_string() ? value.get<std::string>() : "";
      if (!f.refersTo.empty()) {
        if (ImGui::BeginCombo("##v", now.c_str())) {
          for (const auto& o : editor_.check().outline.objects)
            if (o.category == f.refersTo && ImGui::Selectable(o.name.c_str(), o.name == now))
              editor_.setField(f.object, f.key, OrderedJson(o.name));
          ImGui::EndCombo();
        }
        frame_.mark(pointer);
        break;
      }
      std::string typed;
      if (text("##v", pointer, now, typed, f.key == "notes")) {
        if (f.key == "name") editor_.rename(f.object, typed);
        else editor_.setField(f.object, f.key, OrderedJson(typed));
      }
      break;
    }
    case Kind::Mask: {
      std::string typed;
      if (text("##v", pointer, listText(value), typed))
        if (auto list = parseList(typed)) editor_.setField(f.object, f.key, *list);
      break;
    }
    default:
      ImGui::TextUnformatted(shown(nlohmann::json::parse(value.dump())).c_str());
      break;
  }
  if (!given) ImGui::PopStyleColor();
  if (removable) {
    ImGui::SameLine();
    if (ImGui::SmallButton("x")) editor_.setField(f.object, f.key, std::nullopt);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("take out: back to %s", shown(f.fallback).c_str());
  }
  ImGui::PopID();
}

void PropertyForm::names(const engine::FieldInfo& f, const std::string& pointer) {
  std::vector<std::string> list;
  if (auto v = editor_.document().at(pointer); v && v->is_array())
    for (const auto& n : *v)
      if (n.is_string()) list.push_back(n.get<std::string>());
  ImGui::TextUnformatted((f.key + " (" + std::to_string(list.size()) + ")").c_str());
  if (f.key == "targetEnemies") {
    ImGui::SameLine();
    if (ImGui::SmallButton(pickTargets ? "picking: click enemies (T)" : "pick in view (T)")) pickTargets = !pickTargets;
    frame_.mark("pick targets");
  }
  auto write = [&](const std::vector<std::string>& now) {
    editor_.setField(f.object, f.key, now.empty() && !f.required ? std::nullopt : std::optional<OrderedJson>(now));
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    ImGui::Bullet();
    ImGui::TextUnformatted(list[i].c_str());
    ImGui::SameLine();
    if (ImGui::SmallButton("x")) {
      std::vector<std::string> now = list;
      now.erase(now.begin() + static_cast<long>(i));
      write(now);
    }
    ImGui::PopID();
  }
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##add", "+ add")) {
    for (const auto& o : editor_.check().outline.objects)
      if (o.category == f.refersTo && std::find(list.begin(), list.end(), o.name) == list.end() &&
          ImGui::Selectable(o.name.c_str())) {
        std::vector<std::string> now = list;
        now.push_back(o.name);
        write(now);
      }
    ImGui::EndCombo();
  }
}

void PropertyForm::items(const engine::FieldInfo& f, const std::string& pointer, int depth) {
  const std::optional<OrderedJson> list = editor_.document().at(pointer);
  const bool objects = list && list->is_array() && !list->empty() && (*list)[0].is_object();
  if (list && list->is_array() && !objects) {
    // A list of numbers (the bonus game's amounts), written out.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(f.key.c_str());
    ImGui::SameLine(column_);
    ImGui::SetNextItemWidth(-1);
    std::string typed;
    if (text("##v", pointer, listText(*list), typed))
      if (auto parsed = parseList(typed)) editor_.setField(f.object, f.key, *parsed);
    return;
  }
  if (!ImGui::TreeNodeEx((f.key + " (" + std::to_string(list ? list->size() : 0) + ")").c_str(),
                         depth == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0))
    return;
  const std::size_t n = list && list->is_array() ? list->size() : 0;
  for (std::size_t i = 0; i < n; ++i) {
    ImGui::PushID(static_cast<int>(i));
    const std::string item = pointer + "/" + std::to_string(i);
    if (ImGui::TreeNodeEx(std::to_string(i).c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      fields(item, depth + 1);
      if (ImGui::SmallButton("remove")) editor_.apply({"remove " + f.key + " " + std::to_string(i), {{item, (*list)[i], std::nullopt}}});
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
  if (n > 0 && ImGui::SmallButton(("add to " + f.key).c_str())) {
    // A copy of the last, a metre on.
    OrderedJson next = (*list)[n - 1];
    for (const Point& p : pointsOf(editor_.document().value(), editor_.check().outline, pointer + "/" + std::to_string(n - 1)))
      next[OrderedJson::json_pointer(p.pointer.substr(pointer.size() + 1 + std::to_string(n - 1).size()))] =
          cleanPoint(p.at + glm::vec3(1, 0, 0));
    editor_.apply({"add to " + f.key, {{pointer + "/" + std::to_string(n), std::nullopt, next}}});
  }
  ImGui::TreePop();
}

}  // namespace app::editor
