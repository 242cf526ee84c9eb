#pragma once
// Cutting a convex polygon by a straight line, for every renderer that cuts
// shapes before it draws them: the part where distance(corner) >= 0 stays,
// new corners lie where an edge crosses the line (mix(a, b, t) makes the
// corner a fraction t of the way from a to b, with every attribute).
namespace Zubo::Gamebase::Render
{

// Writes the kept polygon to out (room for capacity corners; a convex
// polygon gains at most one corner) and returns its corner count, 0 when
// fewer than three remain.
template <class Corner, class Distance, class Mix>
int KeepInside(const Corner* in, int count, Corner* out, int capacity, Distance distance, Mix mix)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const double da = distance(a);
        const double db = distance(b);
        if (da >= 0.0 && n < capacity)
            out[n++] = a;
        if ((da >= 0.0) != (db >= 0.0) && n < capacity)
            out[n++] = mix(a, b, da / (da - db));
    }
    return n >= 3 ? n : 0;
}

} // namespace Zubo::Gamebase::Render
