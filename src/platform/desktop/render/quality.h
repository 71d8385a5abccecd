#pragma once
// What each of the engine's quality levels means for drawing.
namespace hg::desktop {

struct QualityProfile {
    int shadowMapSize = 0;  // 0: no shadows
    bool softShadows = false;
    int msaaSamples = 0;
    float drawDistance = 220;  // metres
    float shadowRange = 0;     // half-width of the shadowed area around the view

    static QualityProfile ForLevel(int level);
};

inline QualityProfile QualityProfile::ForLevel(int level) {
    QualityProfile q;
    if (level <= 0) return q;
    if (level == 1) {
        q.drawDistance = 300;
        return q;
    }
    q.shadowMapSize = level >= 3 ? 2048 : 1024;
    q.softShadows = level >= 4;
    q.msaaSamples = level >= 4 ? 4 : 2;
    q.drawDistance = level >= 4 ? 900 : (level == 3 ? 650 : 450);
    q.shadowRange = level >= 4 ? 70 : 50;
    return q;
}

}  // namespace hg::desktop
