// Render: the 3D side of presentation. Components hold data and simulate headless (cameras, meshes,
// skinned meshes, lights, environment, trails, particles); the debug drawer collects shapes while the
// designers' overlay is on; only the Renderer, made by the window, touches GL.
//
//   auto* cam = scene.createNode("Camera")->addComponent<engine::Camera>();
//   scene.createNode("Sun")->addComponent<engine::DirectionalLight>();
//   auto* ball = scene.createNode("Ball");
//   ball->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::sphereMesh(0.5f)), glm::vec4(1, 0.5f, 0.3f, 1));
#pragma once

#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_tweens.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
