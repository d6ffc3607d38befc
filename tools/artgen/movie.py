"""Writes movie files: symbols with timelines of placements, as XML with stable number formatting."""

from xml.sax.saxutils import escape, quoteattr


def num(v):
    """A number written the same way on every run: at most two decimals, no trailing zeros."""
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def attrs(pairs):
    out = []
    for key, value in pairs:
        if value is None:
            continue
        if isinstance(value, bool):
            value = "true" if value else "false"
        elif isinstance(value, (int, float)):
            value = num(value)
        out.append(" %s=%s" % (key, quoteattr(str(value))))
    return "".join(out)


class Shape:
    """Vector content: rounded rectangles, ellipses and paths with fills and strokes."""

    def __init__(self):
        self.items = []

    def _style(self, fill, stroke, width, alpha, stroke_alpha):
        return [("fill", fill), ("fillAlpha", alpha if alpha != 1 else None), ("stroke", stroke),
                ("strokeWidth", width if stroke else None),
                ("strokeAlpha", stroke_alpha if stroke and stroke_alpha != 1 else None)]

    def rect(self, x, y, w, h, fill=None, radius=0, stroke=None, width=2, alpha=1, stroke_alpha=1):
        self.items.append("<rect%s/>" % attrs([("x", x), ("y", y), ("width", w), ("height", h),
                                                ("radius", radius or None)]
                                               + self._style(fill, stroke, width, alpha, stroke_alpha)))
        return self

    def ellipse(self, cx, cy, rx, ry=None, fill=None, stroke=None, width=2, alpha=1, stroke_alpha=1):
        self.items.append("<ellipse%s/>" % attrs([("cx", cx), ("cy", cy), ("rx", rx), ("ry", ry if ry else rx)]
                                                  + self._style(fill, stroke, width, alpha, stroke_alpha)))
        return self

    def path(self, d, fill=None, stroke=None, width=2, alpha=1, stroke_alpha=1):
        self.items.append("<path%s/>" % attrs([("d", d)] + self._style(fill, stroke, width, alpha, stroke_alpha)))
        return self

    def xml(self):
        return "<shape>" + "".join(self.items) + "</shape>"


class Text:
    def __init__(self, w, h, value="", size=24, color="#3a2e4f", align="center", bold=True, html=False,
                 multiline=False, wrap=False, leading=None, pointer=True):
        self.w, self.h, self.value, self.size, self.color = w, h, value, size, color
        self.align, self.bold, self.html, self.multiline, self.wrap, self.leading = (
            align, bold, html, multiline, wrap, leading)
        self.pointer = pointer

    def xml(self):
        a = attrs([("width", self.w), ("height", self.h), ("font", "DejaVu Sans"), ("size", self.size),
                   ("color", self.color), ("align", self.align), ("bold", self.bold or None),
                   ("html", self.html or None), ("multiline", self.multiline or None),
                   ("wordWrap", self.wrap or None), ("leading", self.leading),
                   ("mouseEnabled", None if self.pointer else False)])
        return "<text%s>%s</text>" % (a, escape(self.value))


class Place:
    def __init__(self, pid, content, name=None, frames=None, x=0, y=0, scale=None, sx=None, sy=None, rotation=None,
                 alpha=None, visible=None, mask=None, params=(), keys=()):
        self.pid, self.content, self.name, self.frames = pid, content, name, frames
        self.x, self.y, self.rotation, self.alpha, self.visible, self.mask = x, y, rotation, alpha, visible, mask
        self.sx = sx if sx is not None else scale
        self.sy = sy if sy is not None else scale
        self.params = list(params)
        self.keys = list(keys)
        self.depth = 0

    def xml(self):
        head = [("id", self.pid), ("depth", self.depth), ("frames", self.frames), ("name", self.name)]
        if isinstance(self.content, str):
            head.append(("symbol", self.content))
        head += [("x", self.x or None), ("y", self.y or None), ("scaleX", self.sx), ("scaleY", self.sy),
                 ("rotation", self.rotation), ("alpha", self.alpha), ("visible", self.visible),
                 ("mask", self.mask)]
        body = ""
        if not isinstance(self.content, str):
            body += self.content.xml()
        for key, value in self.params:
            kind = "bool" if isinstance(value, bool) else "number" if isinstance(value, (int, float)) else "text"
            body += "<param%s/>" % attrs([("name", key), (kind, value)])
        for key in self.keys:
            body += "<key%s/>" % attrs(key)
        return "<place%s>%s</place>" % (attrs(head), body)


class Symbol:
    def __init__(self, name, frames=None, kind=None, cls=None):
        self.name, self.frames, self.kind, self.cls = name, frames, kind, cls
        self.labels = []
        self.scripts = {}
        self.places = []
        self.movie = None

    def add(self, pid, content, **kw):
        if kw.get("name") == "mcHit" and isinstance(content, Shape) and self.movie is not None:
            # A hit zone takes the pointer itself, so it is a clip holding the shape, not a bare shape.
            zone = self.movie.symbol(self.name + "_mcHit", kind="sprite")
            zone.add("zone", content)
            content = zone.name
        place = Place(pid, content, **kw)
        place.depth = len(self.places)
        self.places.append(place)
        return place

    def script(self, frame, *commands):
        self.scripts.setdefault(frame, []).extend(commands)
        return self

    def label(self, name, frame):
        self.labels.append((name, frame))
        return self

    def xml(self):
        head = attrs([("name", self.name), ("kind", self.kind), ("class", self.cls), ("frames", self.frames)])
        lines = ["  <symbol%s>" % head]
        for name, frame in self.labels:
            lines.append('    <label name="%s" frame="%d"/>' % (name, frame))
        for frame in sorted(self.scripts):
            lines.append('    <script frame="%d">%s</script>' % (frame, "".join(self.scripts[frame])))
        for place in self.places:
            lines.append("    " + place.xml())
        lines.append("  </symbol>")
        return "\n".join(lines)


class Movie:
    """One movie file. Symbol names are unique across every movie of the app (they share one class space)."""

    registry = set()

    def __init__(self, file_name, comment):
        self.file_name = file_name
        self.comment = comment
        self.symbols = []
        self.names = set()

    def symbol(self, name, **kw):
        if name in Movie.registry and name != "TIMELINE":
            raise ValueError("symbol %s defined twice" % name)
        if name != "TIMELINE":
            Movie.registry.add(name)
        self.names.add(name)
        symbol = Symbol(name, **kw)
        symbol.movie = self
        self.symbols.append(symbol)
        return symbol

    def has(self, name):
        return name in self.names

    def xml(self):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % self.comment, "<movie>"]
        for symbol in self.symbols:
            lines.append(symbol.xml())
        lines.append("</movie>")
        return "\n".join(lines) + "\n"
