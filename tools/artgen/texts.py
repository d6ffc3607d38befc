"""The app's texts in English, Spanish and German, written to data/local_<lang>.xml."""

LANGS = ("en", "es", "de")

MISSIONS = {
    "en": [
        ("Monster Tap", "Tap the nice monsters!",
         "Monsters pop out of the holes. Tap the nice ones fast to win points! "
         "Do not tap the grumpy ones: you lose a life."),
        ("Pelmo Flies", "Fly with Pelmo!",
         "Hold your finger on the screen and Pelmo flies to it. Dodge the rocks and the hills. "
         "Catch the gifts to win points!"),
        ("Saucer Puzzle", "Build the flying saucer!",
         "Drag each piece to its place on the saucer. When the saucer is complete, it flies away. "
         "Build as many as you can!"),
        ("Train Tracks", "Fix the train track!",
         "The train is rolling! There are holes in the track. "
         "Pick the right piece and put it in the hole before the train gets there."),
        ("Spot It", "Find the differences!",
         "Look at the two pictures. Tap each thing that is different. "
         "Careful: a wrong tap costs a life!"),
        ("Magnets", "Push the pirates into the hole!",
         "Press and hold the screen to make a magnet. It pushes the space pirates away. "
         "Push them all into the black hole!"),
        ("Catch It", "Catch the good things!",
         "Tilt the screen to move Pelmo left and right. Catch the good things that fall. "
         "Stay away from the bad ones!"),
        ("Memory Ships", "Which ship is gone?",
         "Look well at the ships. A planet passes and one ship disappears. "
         "Tap the card of the ship that is gone!"),
        ("Space Battle", "Bonus: the space battle!",
         "Turn the cannon and press the screen to fire. "
         "Hit the flying characters before they get away!"),
    ],
    "es": [
        ("Toca monstruos", "¡Toca los monstruos buenos!",
         "Los monstruos salen de los agujeros. ¡Toca rápido los buenos para ganar puntos! "
         "No toques los gruñones: pierdes una vida."),
        ("Pelmo vuela", "¡Vuela con Pelmo!",
         "Deja el dedo en la pantalla y Pelmo vuela hacia él. Esquiva las rocas y las colinas. "
         "¡Atrapa los regalos para ganar puntos!"),
        ("Puzle platillo", "¡Construye el platillo volante!",
         "Arrastra cada pieza a su sitio en el platillo. Cuando está completo, se va volando. "
         "¡Construye todos los que puedas!"),
        ("Vías del tren", "¡Arregla la vía del tren!",
         "¡El tren avanza! Hay agujeros en la vía. "
         "Elige la pieza correcta y ponla en el agujero antes de que llegue el tren."),
        ("Encuéntralo", "¡Encuentra las diferencias!",
         "Mira los dos dibujos. Toca cada cosa que es diferente. "
         "Cuidado: ¡si te equivocas, pierdes una vida!"),
        ("Imanes", "¡Empuja a los piratas al agujero!",
         "Mantén el dedo en la pantalla para crear un imán. Empuja a los piratas del espacio. "
         "¡Échalos a todos al agujero negro!"),
        ("Atrápalo", "¡Atrapa las cosas buenas!",
         "Inclina la pantalla para mover a Pelmo a izquierda y derecha. Atrapa las cosas buenas que caen. "
         "¡Evita las malas!"),
        ("Naves memoria", "¿Qué nave falta?",
         "Mira bien las naves. Pasa un planeta y una nave desaparece. "
         "¡Toca la carta de la nave que falta!"),
        ("Batalla espacial", "Extra: ¡la batalla espacial!",
         "Gira el cañón y toca la pantalla para disparar. "
         "¡Alcanza a los personajes voladores antes de que se escapen!"),
    ],
    "de": [
        ("Monster tippen", "Tippe die lieben Monster an!",
         "Monster schauen aus den Löchern. Tippe schnell die lieben an, dann bekommst du Punkte! "
         "Tippe die mürrischen nicht an: sonst verlierst du ein Leben."),
        ("Pelmo fliegt", "Flieg mit Pelmo!",
         "Halte den Finger auf den Bildschirm, dann fliegt Pelmo zu ihm. Weiche den Felsen und Hügeln aus. "
         "Sammle die Geschenke für Punkte!"),
        ("Ufo-Puzzle", "Bau die fliegende Untertasse!",
         "Zieh jedes Teil an seinen Platz auf der Untertasse. Ist sie fertig, fliegt sie davon. "
         "Bau so viele, wie du kannst!"),
        ("Zugschienen", "Repariere die Schienen!",
         "Der Zug fährt! In den Schienen sind Löcher. "
         "Wähle das richtige Teil und setze es in das Loch, bevor der Zug kommt."),
        ("Fehlersuche", "Finde die Unterschiede!",
         "Schau dir die zwei Bilder an. Tippe auf alles, was anders ist. "
         "Vorsicht: Ein falscher Tipp kostet ein Leben!"),
        ("Magnete", "Schieb die Piraten ins Loch!",
         "Halte den Finger auf den Bildschirm, dann entsteht ein Magnet. Er schiebt die Weltraumpiraten weg. "
         "Schieb sie alle ins schwarze Loch!"),
        ("Fang es", "Fang die guten Sachen!",
         "Neige den Bildschirm, um Pelmo nach links und rechts zu bewegen. Fang die guten Sachen auf. "
         "Weiche den schlechten aus!"),
        ("Raumschiff-Memo", "Welches Schiff fehlt?",
         "Schau dir die Schiffe gut an. Ein Planet fliegt vorbei und ein Schiff verschwindet. "
         "Tippe auf die Karte des Schiffs, das fehlt!"),
        ("Weltraumschlacht", "Bonus: die Weltraumschlacht!",
         "Dreh die Kanone und drück auf den Bildschirm, um zu schießen. "
         "Triff die fliegenden Figuren, bevor sie entwischen!"),
    ],
}

MISSION_WORD = {"en": "Mission", "es": "Misión", "de": "Mission"}

GAMEOVER = {
    "en": ["You lose!", "Not Bad!", "Super!", "BRAVO!!!", "BEST SCORE!!!"],
    "es": ["¡Has perdido!", "¡No está mal!", "¡Súper!", "¡BRAVO!", "¡RÉCORD!"],
    "de": ["Verloren!", "Nicht schlecht!", "Super!", "BRAVO!!!", "REKORD!!!"],
}


def html(body, size=24):
    return "<html><font size='%d'>%s</font></html>" % (size, body)


PRIVACY = {
    "en": html(
        "<b>Privacy</b><br/><br/>"
        "Pelmo does not ask for your name, your address or your photo.<br/><br/>"
        "Your players and your stars stay on this device.<br/><br/>"
        "To count how often each page is opened, the app sends an anonymous number "
        "made when the app starts for the first time. It says nothing about who you are.<br/><br/>"
        "Questions? Write to us: <u>www.example.org/pelmo/contact</u>", 22),
    "es": html(
        "<b>Privacidad</b><br/><br/>"
        "Pelmo no pide tu nombre, tu dirección ni tu foto.<br/><br/>"
        "Tus jugadores y tus estrellas se quedan en este aparato.<br/><br/>"
        "Para contar cuántas veces se abre cada página, la aplicación envía un número anónimo "
        "creado al abrirla por primera vez. No dice nada sobre quién eres.<br/><br/>"
        "¿Preguntas? Escríbenos: <u>www.example.org/pelmo/contact</u>", 22),
    "de": html(
        "<b>Datenschutz</b><br/><br/>"
        "Pelmo fragt nicht nach deinem Namen, deiner Adresse oder deinem Foto.<br/><br/>"
        "Deine Spieler und deine Sterne bleiben auf diesem Gerät.<br/><br/>"
        "Um zu zählen, wie oft jede Seite geöffnet wird, sendet die App eine anonyme Nummer, "
        "die beim ersten Start entsteht. Sie sagt nichts darüber, wer du bist.<br/><br/>"
        "Fragen? Schreib uns: <u>www.example.org/pelmo/contact</u>", 22),
}

CONTROL = {
    "en": html(
        "<b>For parents</b><br/><br/>"
        "Pelmo has no advertising and nothing to buy.<br/><br/>"
        "The credits, the contact page and the other apps open only after a grown-up "
        "holds a finger on the circle for two seconds.<br/><br/>"
        "Every mission lasts 30 to 90 seconds. Taking a break between missions is a good idea!", 22),
    "es": html(
        "<b>Para los padres</b><br/><br/>"
        "Pelmo no tiene publicidad ni nada que comprar.<br/><br/>"
        "Los créditos, la página de contacto y las otras aplicaciones solo se abren cuando un adulto "
        "mantiene el dedo en el círculo durante dos segundos.<br/><br/>"
        "Cada misión dura de 30 a 90 segundos. ¡Es buena idea descansar entre misiones!", 22),
    "de": html(
        "<b>Für Eltern</b><br/><br/>"
        "Pelmo hat keine Werbung und nichts zu kaufen.<br/><br/>"
        "Die Credits, die Kontaktseite und die anderen Apps öffnen sich erst, wenn ein Erwachsener "
        "zwei Sekunden lang einen Finger auf den Kreis hält.<br/><br/>"
        "Jede Mission dauert 30 bis 90 Sekunden. Eine Pause zwischen den Missionen ist eine gute Idee!", 22),
}

# Texts read by the placeholders in the art and by the screens.
PLAIN = {
    "screen_Gameover_score": {"en": "Score : ", "es": "Puntos : ", "de": "Punkte : "},
    "subLogoLine1": {"en": "Space missions", "es": "Misiones espaciales", "de": "Weltraum-Missionen"},
    "subLogoLine2": {"en": "with Pelmo", "es": "con Pelmo", "de": "mit Pelmo"},
    "screen_btApps": {"en": "More apps", "es": "Más apps", "de": "Mehr Apps"},
    "screen_btCredits": {"en": "Credits", "es": "Créditos", "de": "Credits"},
    "screen_btContact": {"en": "Contact", "es": "Contacto", "de": "Kontakt"},
    "screen_ChoixJoueur_title": {"en": "Who is playing?", "es": "¿Quién juega?", "de": "Wer spielt?"},
    "screen_ConfirmDelChar_txt": {"en": "Delete this player?", "es": "¿Borrar este jugador?",
                                  "de": "Diesen Spieler löschen?"},
    "yes": {"en": "Yes", "es": "Sí", "de": "Ja"},
    "no": {"en": "No", "es": "No", "de": "Nein"},
    "mission_10_titleLine": {"en": "You have all the badges!", "es": "¡Tienes todas las insignias!",
                             "de": "Du hast alle Abzeichen!"},
    "allBadges_sub": {"en": "Well done, space hero!", "es": "¡Muy bien, héroe del espacio!",
                      "de": "Super gemacht, Weltraumheld!"},
    "parentalGate_title": {"en": "For grown-ups", "es": "Para adultos", "de": "Für Erwachsene"},
    "parentalGate_sub": {"en": "Hold your finger on the circle until it is full.",
                         "es": "Mantén el dedo en el círculo hasta que se llene.",
                         "de": "Halte den Finger auf den Kreis, bis er voll ist."},
    "moreApps_title": {"en": "More apps", "es": "Más apps", "de": "Mehr Apps"},
    "credits_btConfidentialite": {"en": "Privacy", "es": "Privacidad", "de": "Datenschutz"},
    "credits_btControl": {"en": "For parents", "es": "Para padres", "de": "Für Eltern"},
    "credits_title": {"en": "Credits", "es": "Créditos", "de": "Credits"},
    "credits_subTitle": {"en": "Pelmo, space missions", "es": "Pelmo, misiones espaciales",
                         "de": "Pelmo, Weltraum-Missionen"},
    "credits_bloc": {"en": "Nine missions to play with Pelmo, made for children by a small team.",
                     "es": "Nueve misiones para jugar con Pelmo, hechas para niños por un pequeño equipo.",
                     "de": "Neun Missionen mit Pelmo, für Kinder gemacht von einem kleinen Team."},
    "credits_rights": {"en": "© 2026 The Pelmo team. All rights reserved.",
                       "es": "© 2026 El equipo Pelmo. Todos los derechos reservados.",
                       "de": "© 2026 Das Pelmo-Team. Alle Rechte vorbehalten."},
    "credits_job_CDP": {"en": "Project lead", "es": "Dirección del proyecto", "de": "Projektleitung"},
    "credits_name_CDP": {"en": "The Pelmo team", "es": "El equipo Pelmo", "de": "Das Pelmo-Team"},
    "credits_job_DirArt": {"en": "Art direction", "es": "Dirección artística", "de": "Art Direction"},
    "credits_name_DirArt": {"en": "The drawing studio", "es": "El estudio de dibujo", "de": "Das Zeichenstudio"},
    "credits_job_DirEdit": {"en": "Editorial direction", "es": "Dirección editorial", "de": "Redaktion"},
    "credits_name_DirEdit": {"en": "The story team", "es": "El equipo de historias", "de": "Das Geschichten-Team"},
    "credits_job_Dev": {"en": "Development", "es": "Desarrollo", "de": "Entwicklung"},
    "credits_name_Dev": {"en": "The code team", "es": "El equipo de código", "de": "Das Code-Team"},
    "credits_job_Sound": {"en": "Sound and music", "es": "Sonido y música", "de": "Ton und Musik"},
    "credits_name_Sound": {"en": "The sound studio", "es": "El estudio de sonido", "de": "Das Tonstudio"},
    "credits_job_Com": {"en": "Communication", "es": "Comunicación", "de": "Kommunikation"},
    "credits_name_Com": {"en": "The news team", "es": "El equipo de noticias", "de": "Das Nachrichten-Team"},
    "credits_job_Admin": {"en": "Administration", "es": "Administración", "de": "Verwaltung"},
    "credits_name_Admin": {"en": "The office team", "es": "El equipo de oficina", "de": "Das Büro-Team"},
}

ALERT = {
    "en": html("<b>No internet!</b><br/>Ask a grown-up to connect this device, then try again.", 28),
    "es": html("<b>¡No hay internet!</b><br/>Pide a un adulto que conecte el aparato y vuelve a probar.", 28),
    "de": html("<b>Kein Internet!</b><br/>Bitte einen Erwachsenen, das Gerät zu verbinden, "
               "und versuch es noch einmal.", 28),
}


def urls(lang):
    # The more-apps addresses get the app's version number appended directly.
    return {
        "moreApps_url_ios": "https://apps.example.com/pelmo/%s/ios?version=" % lang,
        "moreApps_url_android": "https://apps.example.com/pelmo/%s/android?version=" % lang,
        "moreApps_url_vignette": "https://apps.example.com/pelmo/%s/thumbnail.png" % lang,
        "contact_url": "https://www.example.org/pelmo/%s/contact" % lang,
    }


def texts(lang):
    """Every text of one language, in file order."""
    out = []
    for n, (title, line, content) in enumerate(MISSIONS[lang], start=1):
        out.append(("mission_%d" % n, "%s %d" % (MISSION_WORD[lang], n)))
        out.append(("mission_%d_title" % n, title))
        out.append(("mission_%d_titleLine" % n, line))
        out.append(("mission_%d_content" % n, content))
    for step, message in enumerate(GAMEOVER[lang]):
        out.append(("screen_Gameover_messageStep%d" % step, html(message, 62)))
    out.append(("alert_net", ALERT[lang]))
    out.extend(urls(lang).items())
    out.append(("confidentialite_content", PRIVACY[lang]))
    out.append(("control_content", CONTROL[lang]))
    for key, values in PLAIN.items():
        out.append((key, values[lang]))
    return out


def text(lang, key):
    return dict(texts(lang))[key]


def render(lang):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<xml>"]
    for key, value in texts(lang):
        if "]]>" in value:
            raise ValueError("text %s holds ']]>'" % key)
        lines.append('  <local id="%s"><![CDATA[%s]]></local>' % (key, value))
    lines.append("</xml>")
    return "\n".join(lines) + "\n"
