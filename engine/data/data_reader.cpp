// Reading the fields of a data file: kinds, ranges, required and unknown fields, each fault with its place.
#include <algorithm>
#include <cmath>

#include "engine/data/data.h"

namespace engine {

using nlohmann::json;

namespace {

std::string between(Range r) { return shortNumber(r.min) + " to " + shortNumber(r.max); }
std::string between(IntRange r) { return std::to_string(r.min) + " to " + std::to_string(r.max); }

double inside(double v, Range r) { return std::clamp(v, r.min, r.max); }

// A number of the range, or nullopt; never reports.
std::optional<double> numberIn(const json& j, Range r) {
  if (!j.is_number()) return std::nullopt;
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < r.min || v > r.max) return std::nullopt;
  return v;
}

std::optional<std::vector<float>> listOfNumbers(const json& j, std::size_t minCount, std::size_t count, Range r) {
  if (!j.is_array() || j.size() < minCount || j.size() > count) return std::nullopt;
  std::vector<float> out;
  for (const auto& e : j) {
    auto v = numberIn(e, r);
    if (!v) return std::nullopt;
    out.push_back(static_cast<float>(*v));
  }
  return out;
}

std::string quotedList(const std::vector<std::string_view>& names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) s += i + 1 == names.size() ? " or " : ", ";
    s += "\"" + std::string(names[i]) + "\"";
  }
  return s;
}

}  // namespace

DataReader::DataReader(const DataDocument& doc, Problems& problems)
    : value_(&doc.root), file_(doc.file), problems_(problems) {}

DataReader::DataReader(const json& value, std::string file, std::string pointer, Problems& problems)
    : value_(&value), file_(std::move(file)), pointer_(std::move(pointer)), problems_(problems) {}

FieldInfo* FieldLog::slot(std::string_view object, std::string_view key) {
  for (auto& f : fields_)
    if (f.object == object && f.key == key) return &f;
  return nullptr;
}

FieldInfo& FieldLog::add(FieldInfo field) {
  if (FieldInfo* f = slot(field.object, field.key)) {
    field.refersTo = f->refersTo.empty() ? field.refersTo : f->refersTo;
    *f = std::move(field);
    return *f;
  }
  return fields_.emplace_back(std::move(field));
}

void FieldLog::refer(std::string_view object, std::string_view key, std::string_view category) {
  FieldInfo* f = slot(object, key);
  if (!f) f = &add(FieldInfo{.object = std::string(object), .key = std::string(key), .kind = FieldInfo::Kind::Text});
  f->refersTo = category;
}

void FieldLog::choose(std::string_view object, std::string_view key, std::vector<std::string> names) {
  FieldInfo* f = slot(object, key);
  if (!f) f = &add(FieldInfo{.object = std::string(object), .key = std::string(key)});
  f->kind = FieldInfo::Kind::Choice;
  f->choices = std::move(names);
}

std::vector<const FieldInfo*> FieldLog::of(std::string_view object) const {
  std::vector<const FieldInfo*> out;
  for (const auto& f : fields_)
    if (f.object == object) out.push_back(&f);
  return out;
}

const FieldInfo* FieldLog::find(std::string_view object, std::string_view key) const {
  for (const auto& f : fields_)
    if (f.object == object && f.key == key) return &f;
  return nullptr;
}

std::string DataReader::at(std::string_view key) const { return pointer_ + "/" + pointerKey(key); }

DataReader DataReader::nested(const json& value, std::string pointer) const {
  DataReader r(value, file_, std::move(pointer), problems_);
  r.log_ = log_;
  return r;
}

FieldInfo* DataReader::record(std::string_view key, FieldInfo::Kind kind, bool isRequired, json fallback, Range range) {
  if (!log_) return nullptr;
  return &log_->add(FieldInfo{.object = pointer_, .key = std::string(key), .kind = kind, .required = isRequired, .range = range,
                      .fallback = std::move(fallback)});
}

void DataReader::fail(const std::string& message) { problems_.add(file_, pointer_, message); }
void DataReader::fail(std::string_view key, const std::string& message) { problems_.add(file_, at(key), message); }

const json* DataReader::field(std::string_view key) {
  if (!value_->is_object()) {
    if (!notObjectReported_) fail("expected an object of fields");
    notObjectReported_ = true;
    return nullptr;
  }
  known_.insert(std::string(key));
  auto it = value_->find(key);
  return it == value_->end() ? nullptr : &*it;
}

bool DataReader::has(std::string_view key) { return field(key) != nullptr; }

float DataReader::number(std::string_view key, std::optional<float> def, Range range) {
  record(key, FieldInfo::Kind::Number, !def, def ? json(*def) : json(), range);
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing (a number from " + between(range) + ")");
    return def.value_or(static_cast<float>(inside(0, range)));
  }
  if (auto v = numberIn(*j, range)) return static_cast<float>(*v);
  if (j->is_number()) fail(key, "expected a number from " + between(range) + " (got " + shortNumber(j->get<double>()) + ")");
  else fail(key, "expected a number from " + between(range));
  return def.value_or(static_cast<float>(inside(0, range)));
}

int DataReader::integer(std::string_view key, std::optional<int> def, IntRange range) {
  if (FieldInfo* f = record(key, FieldInfo::Kind::Integer, !def, def ? json(*def) : json())) f->whole = range;
  const json* j = field(key);
  const int fallback = def.value_or(static_cast<int>(std::clamp(0LL, range.min, range.max)));
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing (a whole number from " + between(range) + ")");
    return fallback;
  }
  DataReader item = nested(*j, at(key));
  auto v = item.asInteger(range);
  return v ? static_cast<int>(*v) : fallback;
}

std::optional<long long> DataReader::integerIn(IntRange range) const {
  const json& j = *value_;
  if (!j.is_number_integer()) return std::nullopt;
  // Unsigned values past the signed range are out of every range we use.
  if (j.is_number_unsigned() && (range.max < 0 || j.get<std::uint64_t>() > static_cast<std::uint64_t>(range.max)))
    return std::nullopt;
  const long long v = j.get<long long>();
  if (v < range.min || v > range.max) return std::nullopt;
  return v;
}

std::optional<long long> DataReader::asInteger(IntRange range) {
  if (auto v = integerIn(range)) return v;
  const json& j = *value_;
  if (!j.is_number_integer()) {
    fail("expected a whole number from " + between(range));
    return std::nullopt;
  }
  const std::string got = j.is_number_unsigned() ? std::to_string(j.get<std::uint64_t>()) : std::to_string(j.get<long long>());
  fail("expected a whole number from " + between(range) + " (got " + got + ")");
  return std::nullopt;
}

std::optional<float> DataReader::asNumber(Range range) {
  if (auto v = numberIn(*value_, range)) return static_cast<float>(*v);
  if (value_->is_number()) fail("expected a number from " + between(range) + " (got " + shortNumber(value_->get<double>()) + ")");
  else fail("expected a number from " + between(range));
  return std::nullopt;
}

std::optional<std::string> DataReader::asText() {
  if (value_->is_string()) return value_->get<std::string>();
  fail("expected a text in quotes");
  return std::nullopt;
}

std::optional<std::vector<float>> DataReader::numbersIn(std::size_t minCount, std::size_t count, Range range) const {
  return listOfNumbers(*value_, minCount, count, range);
}

std::optional<std::vector<float>> DataReader::asNumbers(std::size_t minCount, std::size_t count, Range range) {
  if (auto v = numbersIn(minCount, count, range)) return v;
  const std::string how = minCount == count ? std::to_string(count) : std::to_string(minCount) + " to " + std::to_string(count);
  fail("expected a list of " + how + " numbers from " + between(range));
  return std::nullopt;
}

bool DataReader::boolean(std::string_view key, std::optional<bool> def) {
  record(key, FieldInfo::Kind::Boolean, !def, def ? json(*def) : json());
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing (true or false)");
    return def.value_or(false);
  }
  if (j->is_boolean()) return j->get<bool>();
  fail(key, "expected true or false");
  return def.value_or(false);
}

std::string DataReader::text(std::string_view key, std::optional<std::string> def) {
  record(key, FieldInfo::Kind::Text, !def, def ? json(*def) : json());
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing (a text)");
    return def.value_or("");
  }
  if (j->is_string()) return j->get<std::string>();
  fail(key, "expected a text in quotes");
  return def.value_or("");
}

glm::vec3 DataReader::vec3(std::string_view key, std::optional<glm::vec3> def, Range range) {
  record(key, FieldInfo::Kind::Vector, !def, def ? json{def->x, def->y, def->z} : json(), range);
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing ([x, y, z])");
    return def.value_or(glm::vec3(0));
  }
  if (auto v = listOfNumbers(*j, 3, 3, range)) return {(*v)[0], (*v)[1], (*v)[2]};
  fail(key, "expected [x, y, z], three numbers from " + between(range));
  return def.value_or(glm::vec3(0));
}

glm::vec4 DataReader::colour(std::string_view key, std::optional<glm::vec4> def) {
  record(key, FieldInfo::Kind::Colour, !def, def ? json{def->r, def->g, def->b, def->a} : json(), {0, 1});
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing ([r, g, b] or [r, g, b, a])");
    return def.value_or(glm::vec4(1));
  }
  if (auto v = listOfNumbers(*j, 3, 4, {0, 1})) return {(*v)[0], (*v)[1], (*v)[2], v->size() == 4 ? (*v)[3] : 1.0f};
  fail(key, "expected [r, g, b] or [r, g, b, a], numbers from 0 to 1");
  return def.value_or(glm::vec4(1));
}

std::uint32_t DataReader::mask(std::string_view key, std::optional<std::uint32_t> def) {
  if (log_) {
    json layers = json::array();
    for (int i = 0; def && i < 32; ++i)
      if (*def & (1u << i)) layers.push_back(i);
    record(key, FieldInfo::Kind::Mask, !def, def ? layers : json());
  }
  const json* j = field(key);
  if (!j) {
    if (!def && value_->is_object()) fail(key, "missing (a list of layer numbers)");
    return def.value_or(0u);
  }
  std::uint32_t mask = 0;
  bool ok = j->is_array();
  for (std::size_t i = 0; ok && i < j->size(); ++i) {
    auto layer = DataReader((*j)[i], file_, "", problems_).integerIn({0, 31});  // only looks
    ok = layer.has_value();
    if (ok) mask |= 1u << *layer;
  }
  if (ok) return mask;
  fail(key, "layers are given as a list of whole numbers from 0 to 31, such as [9, 12]");
  return def.value_or(0u);
}

bool DataReader::enumerationIndex(std::string_view key, const std::vector<std::string_view>& names, bool isRequired,
                                  std::size_t& index, std::string_view fallback) {
  if (FieldInfo* f = record(key, FieldInfo::Kind::Choice, isRequired, isRequired ? json() : json(std::string(fallback))))
    f->choices.assign(names.begin(), names.end());
  const json* j = field(key);
  if (!j) {
    if (isRequired && value_->is_object()) fail(key, "missing (" + quotedList(names) + ")");
    return false;
  }
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    for (index = 0; index < names.size(); ++index)
      if (names[index] == s) return true;
  }
  fail(key, "expected " + quotedList(names));
  return false;
}

// Read as required when given, recorded as optional.
std::optional<float> DataReader::optionalNumber(std::string_view key, Range range) {
  std::optional<float> v;
  if (field(key)) v = number(key, engine::required, range);
  record(key, FieldInfo::Kind::Number, false, nullptr, range);
  return v;
}

std::optional<glm::vec3> DataReader::optionalVec3(std::string_view key, Range range) {
  std::optional<glm::vec3> v;
  if (field(key)) v = vec3(key, engine::required, range);
  record(key, FieldInfo::Kind::Vector, false, nullptr, range);
  return v;
}

std::optional<std::string> DataReader::optionalText(std::string_view key) {
  std::optional<std::string> v;
  if (field(key)) v = text(key, engine::required);
  record(key, FieldInfo::Kind::Text, false);
  return v;
}

std::vector<float> DataReader::numbers(std::string_view key, std::vector<float> def, Range range) {
  if (FieldInfo* f = record(key, FieldInfo::Kind::Numbers, false, json(def), range)) f->count = def.size();
  const json* j = field(key);
  if (!j) return def;
  auto v = nested(*j, at(key)).asNumbers(def.size(), def.size(), range);
  return v ? *v : def;
}

std::filesystem::path DataReader::reference(std::string_view key, const std::filesystem::path& folder,
                                            std::optional<std::string> def) {
  const bool given = has(key);
  const std::string name = text(key, def);
  record(key, FieldInfo::Kind::File, !def, def ? json(*def) : json());
  if (!given && !def) return {};
  return resolveInside(folder, name, *this, key).value_or(std::filesystem::path());
}

bool DataReader::child(std::string_view key, const std::function<void(DataReader&)>& read, bool isRequired) {
  record(key, FieldInfo::Kind::Object, isRequired);
  const json* j = field(key);
  if (!j) {
    if (isRequired && value_->is_object()) fail(key, "missing (an object of fields)");
    return false;
  }
  if (!j->is_object()) {
    fail(key, "expected an object of fields");
    return false;
  }
  DataReader c = nested(*j, at(key));
  read(c);
  c.finish();
  return true;
}

bool DataReader::array(std::string_view key, const std::function<void(DataReader&, std::size_t)>& read,
                       bool isRequired) {
  record(key, FieldInfo::Kind::List, isRequired);
  const json* j = field(key);
  if (!j) {
    if (isRequired && value_->is_object()) fail(key, "missing (a list)");
    return false;
  }
  DataReader list = nested(*j, at(key));
  return list.items(read);
}

bool DataReader::items(const std::function<void(DataReader&, std::size_t)>& read) {
  if (!value_->is_array()) {
    fail("expected a list");
    return false;
  }
  for (std::size_t i = 0; i < value_->size(); ++i) {
    DataReader item = nested((*value_)[i], pointer_ + "/" + std::to_string(i));
    read(item, i);
    item.finish();
  }
  return true;
}

bool DataReader::entries(std::string_view key, const std::function<void(const std::string&, DataReader&)>& read,
                         bool isRequired) {
  record(key, FieldInfo::Kind::Entries, isRequired);
  const json* j = field(key);
  if (!j) {
    if (isRequired && value_->is_object()) fail(key, "missing (an object of named entries)");
    return false;
  }
  if (!j->is_object()) {
    fail(key, "expected an object of named entries");
    return false;
  }
  const std::string base = at(key);
  for (auto it = j->begin(); it != j->end(); ++it) {
    DataReader value = nested(it.value(), base + "/" + pointerKey(it.key()));
    read(it.key(), value);
    value.finish();
  }
  return true;
}

void DataReader::finish() {
  if (!value_->is_object()) return;
  for (auto it = value_->begin(); it != value_->end(); ++it)
    if (!known_.count(it.key())) fail(it.key(), "unknown field");
  known_.clear();
  for (auto it = value_->begin(); it != value_->end(); ++it) known_.insert(it.key());  // report once
}

}  // namespace engine
