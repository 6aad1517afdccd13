#pragma once

// What of an English text is still Spanish: the letters and marks English
// does not write (á é í ó ú ñ ü, their capitals, ¿ ¡ « ») and the Spanish
// words the program's reports, logs, plans and messages use. Shared by the
// tests of every English output, so they all look for the same things.

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ls::testing {

// Words of the Spanish texts, as whole words in any case. Each is a word
// English never writes (no "error", "total", "alpha", which both share).
inline const std::vector<std::string_view>& SpanishWords()
{
    static const std::vector<std::string_view> words{
        "fuentes",     "tratamientos", "tratamiento", "filas",      "fila",       "columnas",   "columna",
        "rechaza",     "acepta",       "valor",       "valores",    "prueba",     "pruebas",    "cuadrado",
        "cuadrados",   "parcela",      "parcelas",    "perdida",    "perdidas",   "resumen",    "potencia",
        "potencias",   "periodo",      "sujeto",      "efecto",     "diferencia", "medias",     "respuesta",
        "hoja",        "celda",        "libro",       "archivo",    "datos",      "iniciado",   "calculando",
        "comenzando",  "distribución", "uniforme",    "varianza", "grados",   "libertad",
        "según",       "los",          "las",         "del",        "con",        "para",       "una",
        "propias",     "comunes",      "buscada",     "menor",      "necesarios", "alcanzan",   "sin",
        "tiene",       "falta",        "cabecera",    "registro",   "campos",     "número",     "vacía",
        "está",        "hay",          "más",         "demasiado",  "memoria",    "interno",    "orden",
        "definido",    "excepcion",
    };
    return words;
}

// The marks of Spanish text (UTF-8) that English text does not hold.
inline const std::vector<std::string_view>& SpanishMarks()
{
    static const std::vector<std::string_view> marks{"á", "é", "í", "ó", "ú", "ñ", "ü", "Á", "É", "Í",
                                                     "Ó", "Ú", "Ñ", "¿", "¡", "«", "»"};
    return marks;
}

// Each Spanish mark and word found in `text`, in the order of the lists;
// `allowed` names words the text may hold on purpose (a column name the
// reader accepts in both languages, a label of the data).
inline std::vector<std::string> SpanishLeft(std::string_view text, std::initializer_list<std::string_view> allowed = {})
{
    std::vector<std::string> found;
    for (std::string_view mark : SpanishMarks())
        if (text.find(mark) != std::string_view::npos)
            found.emplace_back(mark);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto isWordByte = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
    for (std::string_view word : SpanishWords()) {
        if (std::find(allowed.begin(), allowed.end(), word) != allowed.end())
            continue;
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            const bool startsWord = at == 0 || !isWordByte(static_cast<unsigned char>(lower[at - 1]));
            const std::size_t end = at + word.size();
            const bool endsWord = end >= lower.size() || !isWordByte(static_cast<unsigned char>(lower[end]));
            if (startsWord && endsWord) {
                found.emplace_back(word);
                break;
            }
        }
    }
    return found;
}

} // namespace ls::testing
