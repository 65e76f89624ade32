#include "core/effects/reverse_normals.h"

#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/mesh.h"

namespace core {

using namespace eng;

void ReverseNormals::start() {
    auto* filter = gameObject().findComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    // The object gets its own copy: other objects sharing the mesh stay as they are.
    auto mesh = std::make_shared<MeshData>(*filter->mesh);
    filter->mesh = mesh;
    for (Vec3& n : mesh->normals)
        n = n * -1.0f;
    for (auto& triangles : mesh->submeshes)
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            std::swap(triangles[i], triangles[i + 1]);
    gameObject().component<MeshCollider>().sharedMesh = mesh;
}

} // namespace core
