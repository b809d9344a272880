#include "app/editor/imgui_frame.h"

#include <imgui.h>

#include <filesystem>

namespace app::editor {

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float FONT_PIXELS = 15;

int index(engine::Key k) { return static_cast<int>(k); }

}  // namespace

ImguiFrame::ImguiFrame() {
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is the editor's own, never a file in the working folder
  io.LogFilename = nullptr;
  io.KeyMap[ImGuiKey_Tab] = index(engine::Key::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = index(engine::Key::Left);
  io.KeyMap[ImGuiKey_RightArrow] = index(engine::Key::Right);
  io.KeyMap[ImGuiKey_UpArrow] = index(engine::Key::Up);
  io.KeyMap[ImGuiKey_DownArrow] = index(engine::Key::Down);
  io.KeyMap[ImGuiKey_Home] = index(engine::Key::Home);
  io.KeyMap[ImGuiKey_End] = index(engine::Key::End);
  io.KeyMap[ImGuiKey_Insert] = index(engine::Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = index(engine::Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = index(engine::Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = index(engine::Key::Space);
  io.KeyMap[ImGuiKey_Enter] = index(engine::Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = index(engine::Key::Escape);
  io.KeyMap[ImGuiKey_A] = index(engine::Key::A);
  io.KeyMap[ImGuiKey_C] = index(engine::Key::C);
  io.KeyMap[ImGuiKey_V] = index(engine::Key::V);
  io.KeyMap[ImGuiKey_X] = index(engine::Key::X);
  io.KeyMap[ImGuiKey_Y] = index(engine::Key::Y);
  io.KeyMap[ImGuiKey_Z] = index(engine::Key::Z);
  std::error_code ec;
  if (std::filesystem::is_regular_file(FONT, ec)) io.Fonts->AddFontFromFileTTF(FONT, FONT_PIXELS);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // built now: a headless frame needs it as a window does
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.WindowBorderSize = 0;
  style.Colors[ImGuiCol_WindowBg].w = 1;  // the overlay's names never show through a panel
}

ImguiFrame::~ImguiFrame() { ImGui::DestroyContext(context_); }

void ImguiFrame::begin(const engine::InputSnapshot& input, glm::vec2 screen, float seconds) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screen.x, screen.y);
  io.DeltaTime = seconds > 0 ? seconds : 1.0f / 60;
  io.MousePos = ImVec2(input.pointer.position.x, input.pointer.position.y);
  bool down = input.pointer.down;
  if (releaseNext_) {
    down = false;
    releaseNext_ = false;
  } else if (input.pointer.pressed && input.pointer.released) {
    down = true;  // a tap: ImGui sees the button held for this frame
    releaseNext_ = true;
  }
  io.MouseDown[0] = down;
  io.MouseDown[1] = input.rightDown;
  io.MouseDown[2] = input.middleDown;
  io.MouseWheel = input.wheel;
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
    io.KeysDown[k] = input.keysHeld[static_cast<std::size_t>(k)] || input.keysPressed[static_cast<std::size_t>(k)];
  io.KeyCtrl = input.held(engine::Key::Ctrl);
  io.KeyShift = input.held(engine::Key::Shift);
  io.KeyAlt = input.held(engine::Key::Alt);
  if (!input.typed.empty()) io.AddInputCharactersUTF8(input.typed.c_str());
  drawing_.clear();
  ImGui::NewFrame();
}

void ImguiFrame::end() {
  ImGui::Render();
  drawn_.swap(drawing_);
}

bool ImguiFrame::wantsPointer() const { return ImGui::GetIO().WantCaptureMouse; }
bool ImguiFrame::wantsKeys() const { return ImGui::GetIO().WantTextInput; }

void ImguiFrame::mark(const std::string& name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  drawing_[panel + "/" + name] = glm::vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
}

std::optional<glm::vec2> ImguiFrame::control(const std::string& name) const {
  auto it = drawn_.find(name);
  if (it == drawn_.end()) return std::nullopt;
  return it->second;
}

}  // namespace app::editor
