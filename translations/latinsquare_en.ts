<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>ls::app::AboutBox</name>
    <message>
        <source>Acerca de</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrado latino</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Banco de trabajo para experimentos en cuadrados latinos: edición de datos, análisis clásico, pruebas de rangos y de secuencias, distribuciones exactas y potencia de las pruebas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software libre: GNU GPL, versión 3 o posterior.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versión 0.1.0, hecha con Qt 6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::Accessibility</name>
    <message>
        <source>Más botones</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::AnalysisWindow</name>
    <message>
        <source>Listo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba C (Exacta -&gt; Normal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba M (Exacta -&gt; F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Necesita un cuadrado completo: los datos tienen parcelas perdidas o varios cuadrados.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seleccione las opciones deseadas y haga click en &apos;Analizar&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Herramientas de Análisis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ver exacta...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ver residuos...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enfoque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clásico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rangos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secuencias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostrar valores p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostrar resumen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El reporte mostrado es del análisis con alfa = %1; pulse Analizar para el de las opciones actuales.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATOS A ANALIZAR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REPORTE SIN GENERAR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aná&amp;lisis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exportar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REFERENCIA: TRATAMIENTOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El cuadrado debe tener al menos %1 columnas para analizarse.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El cuadrado es demasiado grande para analizarse (máximo %1 columnas).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El diseño no tiene el tamaño de los datos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analizando, Espere...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis cancelado: el reporte sigue siendo el del último análisis.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis cancelado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis completo. Puede realizar otro o guardar los resultados.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::ComparisonPanel</name>
    <message>
        <source>Tukey (en el reporte)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DMS de Fisher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheffé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tukey (tabla completa)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dunnett (frente a un control)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Método de comparación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bilateral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mayor que el control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>menor que el control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hipótesis alternativa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrastes polinomiales</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrastes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOMBRE: c1,c2,... (uno por línea)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un contraste por línea: un nombre, dos puntos y un coeficiente por tratamiento, en su orden, que sumen 0 (por ejemplo «Testigo: 3,-1,-1,-1»).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sin ajuste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuste de los contrastes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Método:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternativa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrastes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ajuste:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tendencias lineal, cuadrática, ... de la respuesta a la dosis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Los tratamientos no son dosis: hacen falta números distintos</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::DataGrid</name>
    <message>
        <source>perdida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» no es un número: escriba un número con coma o punto decimal, sin separador de miles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se vació 1 celda: es una parcela perdida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se vaciaron %1 celdas: son parcelas perdidas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pegó nada: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se pegaron %1 valores.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se pegaron %1 valores; %2 quedaban fuera del cuadrado y no se pegaron.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::Dialogs</name>
    <message>
        <source> cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ancho de la imagen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alto de la imagen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ppp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolución de un mapa de bits (puntos por pulgada)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sólo para PNG y BMP: SVG y PDF guardan el ancho y el alto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tamaño:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo «%1» ya existe.
¿Desea reemplazarlo?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reemplazar archivo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::DistributionWindow</name>
    <message>
        <source>Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distribución acumulada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distrib. Acumulada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Guardar Gráfica...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guarda Gráfica &amp;Acumulada...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Datos...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copiar Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copiar Acumu&amp;lada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valor </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Probabilidad </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distribución acumulada </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar como</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapa de Bits (BMP)|*.bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivos de texto (TXT)|*.txt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::EditorWindow</name>
    <message>
        <source>Aleatori&amp;zar diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Editar diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar como CS&amp;V...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aleatorizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aleatorizar diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editar diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El cuadrado ya tiene observaciones: un diseño nuevo reasigna los tratamientos de las parcelas ya medidas. ¿Desea sortear otro diseño?

Editor &gt; Deshacer (Ctrl+Z) recupera el diseño actual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sólo se sortean diseños de %1 a %2 tratamientos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño aleatorio, semilla %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el sorteo del diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño editado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la edición del diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El diseño no es un cuadrado latino: %1 Corríjalo antes de analizar o de guardar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño del archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editor - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño aleatorio de 1 cuadrado, semilla %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño aleatorio de %1 cuadrados, semilla %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editor[*]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opciones de Datos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num. Tratamientos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fila</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre Filas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Col</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre Columnas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;ditor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cargar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Guardar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;como...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar y &amp;Analizar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Deshacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rehacer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(nombres del archivo)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diseño cíclico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cargar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» ha cambiado en el disco desde que este editor lo leyó o lo guardó. ¿Desea reemplazarlo con los datos de este editor?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» no termina en .asc ni en .csv, y la extensión decide el formato del archivo. Elija un nombre terminado en .asc (tabla) o en .csv (CSV largo).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un archivo .asc no guarda parcelas perdidas ni varios cuadrados. Guárdelo como CSV largo (.csv, con las columnas cuadrado, fila, columna, tratamiento, respuesta), que guarda cada parcela perdida como NA.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un archivo .asc no guarda el diseño ni los nombres de los tratamientos: al abrirlo se toma siempre el diseño cíclico con los tratamientos numerados, y este cuadrado no lo tiene. Guárdelo como CSV largo (.csv), que guarda ambos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardado en %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sin título</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la edición de los valores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Al cambiar el tamaño a %1 × %1 %2. ¿Desea cambiarlo?

Editor &gt; Deshacer (Ctrl+Z) lo recupera.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el cambio de tamaño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>se descarta 1 observación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>se descartan %1 observaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el diseño actual se reemplaza por el cíclico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>se descartan los otros %1 cuadrados del archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deshecho: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rehecho: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Editor &gt; Deshacer (Ctrl+Z) lo deshace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el cambio de nombre de las filas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el cambio de nombre de las columnas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puede manejar archivos de datos para el análisis aquí. Para analizar los datos actuales use la opción &apos;Guardar y Analizar&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>¿Desea guardar los cambios de «%1»?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estado del diseño</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REFERENCIA: TRATAMIENTOS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::ErrorDisplay</name>
    <message>
        <source>Permiso denegado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No existe el archivo o el directorio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sistema de archivos de sólo lectura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No queda espacio en el dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Es un directorio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No es un directorio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo ya existe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Demasiados archivos abiertos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nombre de archivo demasiado largo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error de entrada/salida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivo demasiado grande</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Demasiados niveles de enlaces simbólicos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No existe el dispositivo o la dirección</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuota de disco excedida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede abrir el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede crear el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede leer el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede escribir el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede reemplazar el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede usar el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No queda memoria suficiente para esta operación.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error desconocido.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::FieldSquaresBox</name>
    <message>
        <source>propias de cada cuadrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>comunes a los cuadrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columnas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrado mostrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrado:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columnas:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::FileDialogOptions</name>
    <message>
        <source>CSV largo (fila, columna, tratamiento, respuesta)|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todos los archivos admitidos|*.asc;*.csv|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar como CSV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::LayoutView</name>
    <message>
        <source>Diseño de tratamientos</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::LongCsvOpen</name>
    <message>
        <source>tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir Archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El libro «%1» no se puede leer: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>línea %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>es demasiado grande para un cuadrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no es un archivo normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo «%1» no se puede leer como CSV largo: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::MainWindow</name>
    <message>
        <source>Ventanas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progreso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nuevo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Análisis de &amp;Datos...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cálculo de Potencia...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Planificación...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nuevo Archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abrir Archivo...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ventana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cascada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mosaico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;yuda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acerca de...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Herramientas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nuevo Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nuevo Análisis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nueva Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Planificación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» ya está abierto en esta ventana.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::PlanChart</name>
    <message>
        <source>Potencia de la prueba F según el número de cuadrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de cuadrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia de la prueba F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia buscada</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::PlanningWindow</name>
    <message>
        <source>Planificación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desviación típica del error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coeficiente de variación (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media general:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diferencia mínima entre dos tratamientos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medias esperadas (separadas por ;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>f de Cohen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automático</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tamaño del cuadrado:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Efecto:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Alfa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Potencia buscada:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cuadrados en la tabla:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Filas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;olumnas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gl trat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gl error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F crítica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuadrados del plan:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dibujar el plan en un editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Planificación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Gráfica...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Reporte...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Con un coeficiente de variación, la media general no puede ser 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» no es un número.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escriba %1 medias, una por tratamiento, separadas por «;» (hay %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Las medias son todas iguales: no hay efecto que detectar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El efecto debe ser un número mayor que 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El diseño no deja grados de libertad para el error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar Gráfica de Planificación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapa de bits (BMP)|*.bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabla CSV (cuadrados y potencias)|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::PowerChart</name>
    <message>
        <source>Prueba C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba de Bennett</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prueba de Zimmerman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diferencia entre parámetros de localización</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia Estimada</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::PowerWindow</name>
    <message>
        <source>Uniforme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exponencial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color de </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamaño del cuadrado:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamaño del cuadrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de Pruebas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nivel de Significancia 95%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calcular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Potencias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Grafica...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Reporte...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leyenda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nivel de Significancia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hay un cálculo de potencia en curso.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar Gráfica de Potencia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapa de bits (BMP)|*.bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabla CSV (diferencia y potencias)|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>grafica potencia.bmp</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::ReportExport</name>
    <message>
        <source>Exportar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivo de Texto (*.txt)|*.txt|Página HTML (*.html)|*.html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar Reporte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texto|*.txt|</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::ResidualChart</name>
    <message>
        <source>Gráfica normal Q-Q de los residuos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuantiles teóricos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residuos estandarizados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recta por los cuartiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residuos contra valores ajustados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valores ajustados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residuos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cero</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::ResidualWindow</name>
    <message>
        <source>Gráfica normal Q-Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residuos contra ajustados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gráfica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residuos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Guardar Gráfica Q-Q...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar Gráfica de &amp;Residuos...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copiar Gráfica Q-Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copiar Gráfica de R&amp;esiduos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar como</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapa de Bits (BMP)|*.bmp</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::SpanishFileDetails</name>
    <message>
        <source>Carpeta</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ls::app::TableMessages</name>
    <message>
        <source>Abrir Archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hay un error en el archivo, o no es un archivo ASCII.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La tabla del archivo tiene %1 filas y %2 columnas: un cuadrado latino tiene tantas filas como columnas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo termina antes de los nombres de las columnas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nombres de las columnas no válidos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo termina antes del comienzo de la fila %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atributo no válido en la fila %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo termina antes de la fila %1, columna %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo termina dentro del valor de la fila %1, columna %2, sin su fin de línea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>valor no válido en la fila %1, columna %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo se leyó sólo en parte: %1 (línea %2 del archivo). Las celdas siguientes no se leyeron y quedan como parcelas perdidas.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
