#include "engine/math/Trig.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace engine::math {

namespace {

constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kPiD = 3.14159265358979311600e+00;

// sin and cos of r, |r| <= pi/4, by the classic minimax polynomials (error below 2^-58).
double SinKernel(double r) {
  const double z = r * r;
  const double p = -1.66666666666666324348e-01 +
                   z * (8.33333333332248946124e-03 +
                        z * (-1.98412698298579493134e-04 +
                             z * (2.75573137070700676789e-06 +
                                  z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  const double p = 4.16666666666666019037e-02 +
                   z * (-1.38888888888741095749e-03 +
                        z * (2.48015872894767294178e-05 +
                             z * (-2.75573143513906633035e-07 +
                                  z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  return 1.0 - 0.5 * z + z * z * p;
}

// x - k pi/2 in [-pi/4, pi/4] (a little past it for huge x) and k mod 4. pi/2 in two parts,
// the first with its low bits clear, so that k times it is exact for any k a float angle
// below 10^6 gives.
double Reduce(float x, int& quadrant) {
  constexpr double kHi = 1.57079632673412561417e+00;  // pi/2 to 33 bits
  constexpr double kLo = 6.07710050650619224932e-11;  // the rest
  const double d = x;
  const double k = std::nearbyint(d * (2.0 / kPiD));
  quadrant = static_cast<int>(static_cast<long long>(std::fmod(k, 4.0)) & 3);
  return (d - k * kHi) - k * kLo;
}

// atan of a in [0, inf): the interval split and polynomial of the classic double version.
double AtanNonNegative(double a) {
  static constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                       9.82793723247329054082e-01, 1.57079632679489655800e+00};
  static constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                       1.39033110312309984516e-17, 6.12323399573676603587e-17};
  static constexpr double kT[] = {
      3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
      -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
      6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
      -3.65315727442169155270e-02, 1.62858201153657823623e-02};
  if (a > 7.378697629483821e19) return kHalfPi;  // 2^66: pi/2 to the last bit
  int id;
  double x = a;
  if (a < 0.4375) {
    id = -1;
  } else if (a < 0.6875) {
    id = 0;
    x = (2.0 * a - 1.0) / (2.0 + a);
  } else if (a < 1.1875) {
    id = 1;
    x = (a - 1.0) / (a + 1.0);
  } else if (a < 2.4375) {
    id = 2;
    x = (a - 1.5) / (1.0 + 1.5 * a);
  } else {
    id = 3;
    x = -1.0 / a;
  }
  const double z = x * x, w = z * z;
  const double s1 = z * (kT[0] + w * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * kT[10])))));
  const double s2 = w * (kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * kT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

double Atan2Double(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (y == 0.0) return std::signbit(x) ? std::copysign(kPiD, y) : y;
  if (x == 0.0) return std::copysign(kHalfPi, y);
  if (std::isinf(x)) {
    if (std::isinf(y)) return std::copysign(std::signbit(x) ? 3.0 * kPiD / 4.0 : kPiD / 4.0, y);
    return std::signbit(x) ? std::copysign(kPiD, y) : std::copysign(0.0, y);
  }
  if (std::isinf(y)) return std::copysign(kHalfPi, y);
  const double a = AtanNonNegative(std::fabs(y / x));
  return std::copysign(std::signbit(x) ? kPiD - a : a, y);
}

}  // namespace

float Sin(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  if (radians == 0.0f) return radians;  // keeps the sign of a zero
  int q;
  const double r = Reduce(radians, q);
  const double v = q & 1 ? CosKernel(r) : SinKernel(r);
  return static_cast<float>(q & 2 ? -v : v);
}

float Cos(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  int q;
  const double r = Reduce(radians, q);
  const double v = q & 1 ? SinKernel(r) : CosKernel(r);
  return static_cast<float>((q + 1) & 2 ? -v : v);
}

float Atan2(float y, float x) { return static_cast<float>(Atan2Double(y, x)); }

// From atan2 and a root that are exact where it matters: (1 - x)(1 + x) of a float x is
// exact in double.
float Asin(float x) {
  if (std::isnan(x)) return x;
  const double d = std::clamp(x, -1.0f, 1.0f);
  return static_cast<float>(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
  if (std::isnan(x)) return x;
  const double d = std::clamp(x, -1.0f, 1.0f);
  return static_cast<float>(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

glm::quat AngleAxisRadians(float radians, const glm::vec3& unitAxis) {
  const float half = radians * 0.5f;
  return glm::quat(Cos(half), unitAxis * Sin(half));
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat z = b;
  float cosTheta = glm::dot(a, b);
  // The short way round: one of the two turned about.
  if (cosTheta < 0.0f) {
    z = -b;
    cosTheta = -cosTheta;
  }
  // Nearly the same rotation: sin(angle) would be nearly zero.
  if (cosTheta > 1.0f - glm::epsilon<float>())
    return glm::quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t),
                     glm::mix(a.z, z.z, t));
  const float angle = Acos(cosTheta);
  return (Sin((1.0f - t) * angle) * a + Sin(t * angle) * z) / Sin(angle);
}

}  // namespace engine::math
