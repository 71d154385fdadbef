#pragma once
// Secondary cameras (security-camera views, say) drawn in turn, one per frame, and only while
// a marker mesh is on screen: with n cameras each is refreshed every n-th frame the marker
// shows, and nothing is drawn while it is out of view. The cameras draw unlit.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>

namespace lurk {

class Camera;
class MeshRenderer;

class CameraSystem : public Behaviour {
 public:
  Handle<MeshRenderer> meshTester;
  std::vector<Handle<Camera>> cameras;
  std::string unlitShader = "Unlit";  // a built-in shader's name

  // The camera drawn last; -1 before the first.
  int lastRendered() const { return _idx; }

  void Start() override;
  void Update() override;

 private:
  int _idx = -1;
};

}  // namespace lurk
