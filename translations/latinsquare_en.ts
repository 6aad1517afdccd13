<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>ls::app::AboutBox</name>
    <message>
        <source>Acerca de</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Cuadrado latino</source>
        <translation>Latin square</translation>
    </message>
    <message>
        <source>Banco de trabajo para experimentos en cuadrados latinos: edición de datos, análisis clásico, pruebas de rangos y de secuencias, distribuciones exactas y potencia de las pruebas.</source>
        <translation>Workbench for Latin square experiments: data editing, classical analysis, rank and sequence tests, exact distributions and the power of the tests.</translation>
    </message>
    <message>
        <source>Software libre: GNU GPL, versión 3 o posterior.</source>
        <translation>Free software: GNU GPL, version 3 or later.</translation>
    </message>
    <message>
        <source>Versión 0.1.0, hecha con Qt 6.</source>
        <translation>Version 0.1.0, built with Qt 6.</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ls::app::Accessibility</name>
    <message>
        <source>Más botones</source>
        <translation>More buttons</translation>
    </message>
</context>
<context>
    <name>ls::app::AnalysisWindow</name>
    <message>
        <source>Listo.</source>
        <translation>Ready.</translation>
    </message>
    <message>
        <source>Prueba C (Exacta -&gt; Normal)</source>
        <translation>Test C (exact -&gt; normal)</translation>
    </message>
    <message>
        <source>Prueba M (Exacta -&gt; F)</source>
        <translation>Test M (exact -&gt; F)</translation>
    </message>
    <message>
        <source>Prueba F</source>
        <translation>F test</translation>
    </message>
    <message>
        <source>Necesita un cuadrado completo: los datos tienen parcelas perdidas o varios cuadrados.</source>
        <translation>Needs one complete square: the data have lost plots or several squares.</translation>
    </message>
    <message>
        <source>Seleccione las opciones deseadas y haga click en &apos;Analizar&apos;</source>
        <translation>Choose the options you want and click &apos;Analyse&apos;</translation>
    </message>
    <message>
        <source>Análisis</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Herramientas de Análisis</source>
        <translation>Analysis tools</translation>
    </message>
    <message>
        <source>Analizar</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Ver exacta...</source>
        <translation>Exact distribution...</translation>
    </message>
    <message>
        <source>Ver residuos...</source>
        <translation>Residuals...</translation>
    </message>
    <message>
        <source>Enfoque</source>
        <translation>Approach</translation>
    </message>
    <message>
        <source>Clásico</source>
        <translation>Classical</translation>
    </message>
    <message>
        <source>Rangos</source>
        <translation>Ranks</translation>
    </message>
    <message>
        <source>Secuencias</source>
        <translation>Sequences</translation>
    </message>
    <message>
        <source>Prueba</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa)</source>
        <translation>Significance level (alpha)</translation>
    </message>
    <message>
        <source>Opciones</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Mostrar valores p</source>
        <translation>Show p-values</translation>
    </message>
    <message>
        <source>Mostrar resumen</source>
        <translation>Show summary</translation>
    </message>
    <message>
        <source>El reporte mostrado es del análisis con alfa = %1; pulse Analizar para el de las opciones actuales.</source>
        <translation>The report shown is that of the analysis with alpha = %1; press Analyse for the current options.</translation>
    </message>
    <message>
        <source>Datos</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>DATOS A ANALIZAR</source>
        <translation>DATA TO ANALYSE</translation>
    </message>
    <message>
        <source>REPORTE SIN GENERAR</source>
        <translation>NO REPORT YET</translation>
    </message>
    <message>
        <source>Reporte</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Aná&amp;lisis</source>
        <translation>Ana&amp;lysis</translation>
    </message>
    <message>
        <source>&amp;Exportar...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>Análisis - </source>
        <translation>Analysis - </translation>
    </message>
    <message>
        <source>REFERENCIA: TRATAMIENTOS</source>
        <translation>KEY: TREATMENTS</translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa): </source>
        <translation>Significance level (alpha): </translation>
    </message>
    <message>
        <source>El cuadrado debe tener al menos %1 columnas para analizarse.</source>
        <translation>The square must have at least %1 columns to be analysed.</translation>
    </message>
    <message>
        <source>El cuadrado es demasiado grande para analizarse (máximo %1 columnas).</source>
        <translation>The square is too large to be analysed (at most %1 columns).</translation>
    </message>
    <message>
        <source>El diseño no tiene el tamaño de los datos.</source>
        <translation>The design does not have the size of the data.</translation>
    </message>
    <message>
        <source>Analizando, Espere...</source>
        <translation>Analysing, please wait...</translation>
    </message>
    <message>
        <source>Análisis cancelado: el reporte sigue siendo el del último análisis.</source>
        <translation>Analysis cancelled: the report is still that of the last analysis.</translation>
    </message>
    <message>
        <source>Análisis cancelado.</source>
        <translation>Analysis cancelled.</translation>
    </message>
    <message>
        <source>Análisis completo. Puede realizar otro o guardar los resultados.</source>
        <translation>Analysis complete. You can run another or save the results.</translation>
    </message>
    <message>
        <source>Fila</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>Col</source>
        <translation>Col</translation>
    </message>
    <message>
        <source>Efecto residual (cross-over)</source>
        <translation>Carry-over (cross-over)</translation>
    </message>
    <message>
        <source>Filas = periodos, columnas = sujetos: el análisis de varianza con el efecto residual de cada tratamiento en el periodo siguiente.</source>
        <translation>Rows = periods, columns = subjects: the analysis of variance with the carry-over of each treatment into the next period.</translation>
    </message>
    <message>
        <source>Las pruebas de rangos no admiten el efecto residual: sus rangos no tienen un término para él.</source>
        <translation>The rank tests do not take the carry-over: their ranks have no term for it.</translation>
    </message>
    <message>
        <source>Las pruebas C y M no admiten el efecto residual: su secuencia de tratamientos no tiene un término para él.</source>
        <translation>The C and M tests do not take the carry-over: their sequence of treatments has no term for it.</translation>
    </message>
    <message>
        <source>El valor p de aleatorización no se calcula con el efecto residual: sus permutaciones romperían la secuencia de tratamientos de cada sujeto.</source>
        <translation>The randomization p-value is not computed with the carry-over: its permutations would break each subject&apos;s sequence of treatments.</translation>
    </message>
</context>
<context>
    <name>ls::app::ComparisonPanel</name>
    <message>
        <source>Tukey (en el reporte)</source>
        <translation>Tukey (in the report)</translation>
    </message>
    <message>
        <source>DMS de Fisher</source>
        <translation>Fisher&apos;s LSD</translation>
    </message>
    <message>
        <source>Scheffé</source>
        <translation>Scheffe</translation>
    </message>
    <message>
        <source>Tukey (tabla completa)</source>
        <translation>Tukey (full table)</translation>
    </message>
    <message>
        <source>Dunnett (frente a un control)</source>
        <translation>Dunnett (against a control)</translation>
    </message>
    <message>
        <source>Comparaciones</source>
        <translation>Comparisons</translation>
    </message>
    <message>
        <source>Método de comparación</source>
        <translation>Comparison method</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>bilateral</source>
        <translation>two-sided</translation>
    </message>
    <message>
        <source>mayor que el control</source>
        <translation>greater than the control</translation>
    </message>
    <message>
        <source>menor que el control</source>
        <translation>less than the control</translation>
    </message>
    <message>
        <source>Hipótesis alternativa</source>
        <translation>Alternative hypothesis</translation>
    </message>
    <message>
        <source>Contrastes polinomiales</source>
        <translation>Polynomial contrasts</translation>
    </message>
    <message>
        <source>Contrastes</source>
        <translation>Contrasts</translation>
    </message>
    <message>
        <source>NOMBRE: c1,c2,... (uno por línea)</source>
        <translation>NAME: c1,c2,... (one per line)</translation>
    </message>
    <message>
        <source>Un contraste por línea: un nombre, dos puntos y un coeficiente por tratamiento, en su orden, que sumen 0 (por ejemplo «Testigo: 3,-1,-1,-1»).</source>
        <translation>One contrast per line: a name, a colon and one coefficient per treatment, in their order, summing to 0 (for example &quot;Check: 3,-1,-1,-1&quot;).</translation>
    </message>
    <message>
        <source>sin ajuste</source>
        <translation>no adjustment</translation>
    </message>
    <message>
        <source>Ajuste de los contrastes</source>
        <translation>Adjustment of the contrasts</translation>
    </message>
    <message>
        <source>Método:</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>Control:</source>
        <translation>Control:</translation>
    </message>
    <message>
        <source>Alternativa:</source>
        <translation>Alternative:</translation>
    </message>
    <message>
        <source>Contrastes:</source>
        <translation>Contrasts:</translation>
    </message>
    <message>
        <source>Ajuste:</source>
        <translation>Adjustment:</translation>
    </message>
    <message>
        <source>Tendencias lineal, cuadrática, ... de la respuesta a la dosis</source>
        <translation>Linear, quadratic, ... trends of the response to the dose</translation>
    </message>
    <message>
        <source>Los tratamientos no son dosis: hacen falta números distintos</source>
        <translation>The treatments are not doses: distinct numbers are needed</translation>
    </message>
</context>
<context>
    <name>ls::app::DataGrid</name>
    <message>
        <source>perdida</source>
        <translation>lost</translation>
    </message>
    <message>
        <source>«%1» no es un número: escriba un número con coma o punto decimal, sin separador de miles.</source>
        <translation>&quot;%1&quot; is not a number: type a number with a decimal comma or point, without a thousands separator.</translation>
    </message>
    <message>
        <source>Se vació 1 celda: es una parcela perdida.</source>
        <translation>1 cell emptied: it is a lost plot.</translation>
    </message>
    <message>
        <source>Se vaciaron %1 celdas: son parcelas perdidas.</source>
        <translation>%1 cells emptied: they are lost plots.</translation>
    </message>
    <message>
        <source>No se pegó nada: </source>
        <translation>Nothing pasted: </translation>
    </message>
    <message>
        <source>Se pegaron %1 valores.</source>
        <translation>%1 values pasted.</translation>
    </message>
    <message>
        <source>Se pegaron %1 valores; %2 quedaban fuera del cuadrado y no se pegaron.</source>
        <translation>%1 values pasted; %2 fell outside the square and were not pasted.</translation>
    </message>
</context>
<context>
    <name>ls::app::Dialogs</name>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Ancho de la imagen</source>
        <translation>Image width</translation>
    </message>
    <message>
        <source>Alto de la imagen</source>
        <translation>Image height</translation>
    </message>
    <message>
        <source> ppp</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>Resolución de un mapa de bits (puntos por pulgada)</source>
        <translation>Resolution of a bitmap (dots per inch)</translation>
    </message>
    <message>
        <source>Sólo para PNG y BMP: SVG y PDF guardan el ancho y el alto.</source>
        <translation>For PNG and BMP only: SVG and PDF keep the width and height.</translation>
    </message>
    <message>
        <source>&amp;Tamaño:</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>El archivo «%1» ya existe.
¿Desea reemplazarlo?</source>
        <translation>The file &quot;%1&quot; already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Reemplazar archivo</source>
        <translation>Replace file</translation>
    </message>
</context>
<context>
    <name>ls::app::DistributionWindow</name>
    <message>
        <source>Gráfica</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Distribución acumulada</source>
        <translation>Cumulative distribution</translation>
    </message>
    <message>
        <source>&amp;Gráfica</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>Distrib. Acumulada</source>
        <translation>Cumulative distr.</translation>
    </message>
    <message>
        <source>&amp;Guardar Gráfica...</source>
        <translation>&amp;Save Chart...</translation>
    </message>
    <message>
        <source>Guarda Gráfica &amp;Acumulada...</source>
        <translation>Save C&amp;umulative Chart...</translation>
    </message>
    <message>
        <source>Guardar &amp;Datos...</source>
        <translation>Save &amp;Data...</translation>
    </message>
    <message>
        <source>&amp;Copiar Gráfica</source>
        <translation>&amp;Copy Chart</translation>
    </message>
    <message>
        <source>Copiar Acumu&amp;lada</source>
        <translation>Copy Cumu&amp;lative</translation>
    </message>
    <message>
        <source>Valor </source>
        <translation>Value </translation>
    </message>
    <message>
        <source>Probabilidad </source>
        <translation>Probability </translation>
    </message>
    <message>
        <source>Distribución acumulada </source>
        <translation>Cumulative distribution </translation>
    </message>
    <message>
        <source>Guardar como</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Mapa de Bits (BMP)|*.bmp</source>
        <translation>Bitmap (BMP)|*.bmp</translation>
    </message>
    <message>
        <source>Archivos de texto (TXT)|*.txt</source>
        <translation>Text files (TXT)|*.txt</translation>
    </message>
    <message>
        <source>grafica.bmp</source>
        <translation>chart.bmp</translation>
    </message>
    <message>
        <source>datos.txt</source>
        <translation>data.txt</translation>
    </message>
</context>
<context>
    <name>ls::app::EditorWindow</name>
    <message>
        <source>Aleatori&amp;zar diseño</source>
        <translation>Randomi&amp;ze design</translation>
    </message>
    <message>
        <source>&amp;Editar diseño</source>
        <translation>&amp;Edit design</translation>
    </message>
    <message>
        <source>Guardar como CS&amp;V...</source>
        <translation>Save as CS&amp;V...</translation>
    </message>
    <message>
        <source>Aleatorizar</source>
        <translation>Randomize</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Aleatorizar diseño</source>
        <translation>Randomize design</translation>
    </message>
    <message>
        <source>Editar diseño</source>
        <translation>Edit design</translation>
    </message>
    <message>
        <source>El cuadrado ya tiene observaciones: un diseño nuevo reasigna los tratamientos de las parcelas ya medidas. ¿Desea sortear otro diseño?

Editor &gt; Deshacer (Ctrl+Z) recupera el diseño actual.</source>
        <translation>The square already has observations: a new design reassigns the treatments of plots already measured. Do you want to draw another design?

Editor &gt; Undo (Ctrl+Z) brings back the current design.</translation>
    </message>
    <message>
        <source>Sólo se sortean diseños de %1 a %2 tratamientos.</source>
        <translation>Designs are drawn only for %1 to %2 treatments.</translation>
    </message>
    <message>
        <source>Diseño aleatorio, semilla %1</source>
        <translation>Random design, seed %1</translation>
    </message>
    <message>
        <source>el sorteo del diseño</source>
        <translation>the drawing of the design</translation>
    </message>
    <message>
        <source>Diseño editado</source>
        <translation>Edited design</translation>
    </message>
    <message>
        <source>la edición del diseño</source>
        <translation>the editing of the design</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>El diseño no es un cuadrado latino: %1 Corríjalo antes de analizar o de guardar.</source>
        <translation>The design is not a Latin square: %1 Correct it before analysing or saving.</translation>
    </message>
    <message>
        <source>Diseño del archivo</source>
        <translation>Design of the file</translation>
    </message>
    <message>
        <source>Editor - </source>
        <translation>Editor - </translation>
    </message>
    <message>
        <source>Diseño aleatorio de 1 cuadrado, semilla %1</source>
        <translation>Random design of 1 square, seed %1</translation>
    </message>
    <message>
        <source>Diseño aleatorio de %1 cuadrados, semilla %2</source>
        <translation>Random design of %1 squares, seed %2</translation>
    </message>
    <message>
        <source>Editor[*]</source>
        <translation>Editor[*]</translation>
    </message>
    <message>
        <source>Opciones de Datos</source>
        <translation>Data options</translation>
    </message>
    <message>
        <source>Num. Tratamientos</source>
        <translation>No. of treatments</translation>
    </message>
    <message>
        <source>Fila</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>Nombre Filas</source>
        <translation>Row names</translation>
    </message>
    <message>
        <source>Col</source>
        <translation>Col</translation>
    </message>
    <message>
        <source>Nombre Columnas</source>
        <translation>Column names</translation>
    </message>
    <message>
        <source>Cuadrado</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Datos</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>DATOS</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>E&amp;ditor</source>
        <translation>E&amp;ditor</translation>
    </message>
    <message>
        <source>&amp;Cargar...</source>
        <translation>&amp;Load...</translation>
    </message>
    <message>
        <source>&amp;Guardar...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>Guardar &amp;como...</source>
        <translation>Save &amp;as...</translation>
    </message>
    <message>
        <source>Guardar y &amp;Analizar...</source>
        <translation>Save and &amp;Analyse...</translation>
    </message>
    <message>
        <source>&amp;Deshacer</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Rehacer</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>(nombres del archivo)</source>
        <translation>(names from the file)</translation>
    </message>
    <message>
        <source>Diseño cíclico</source>
        <translation>Cyclic design</translation>
    </message>
    <message>
        <source>Cargar</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>«%1» ha cambiado en el disco desde que este editor lo leyó o lo guardó. ¿Desea reemplazarlo con los datos de este editor?</source>
        <translation>&quot;%1&quot; has changed on disk since this editor read or saved it. Do you want to replace it with this editor&apos;s data?</translation>
    </message>
    <message>
        <source>«%1» no termina en .asc ni en .csv, y la extensión decide el formato del archivo. Elija un nombre terminado en .asc (tabla) o en .csv (CSV largo).</source>
        <translation>&quot;%1&quot; ends neither in .asc nor in .csv, and the extension decides the file&apos;s format. Choose a name ending in .asc (table) or .csv (long CSV).</translation>
    </message>
    <message>
        <source>Un archivo .asc no guarda parcelas perdidas ni varios cuadrados. Guárdelo como CSV largo (.csv, con las columnas cuadrado, fila, columna, tratamiento, respuesta), que guarda cada parcela perdida como NA.</source>
        <translation>An .asc file keeps neither lost plots nor several squares. Save it as a long CSV (.csv, with the columns square, row, column, treatment, response), which keeps each lost plot as NA.</translation>
    </message>
    <message>
        <source>Un archivo .asc no guarda el diseño ni los nombres de los tratamientos: al abrirlo se toma siempre el diseño cíclico con los tratamientos numerados, y este cuadrado no lo tiene. Guárdelo como CSV largo (.csv), que guarda ambos.</source>
        <translation>An .asc file keeps neither the design nor the treatments&apos; names: opening it always takes the cyclic design with numbered treatments, and this square does not have it. Save it as a long CSV (.csv), which keeps both.</translation>
    </message>
    <message>
        <source>Guardado en %1.</source>
        <translation>Saved in %1.</translation>
    </message>
    <message>
        <source>Sin título</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>la edición de los valores</source>
        <translation>the editing of the values</translation>
    </message>
    <message>
        <source>Al cambiar el tamaño a %1 × %1 %2. ¿Desea cambiarlo?

Editor &gt; Deshacer (Ctrl+Z) lo recupera.</source>
        <translation>Changing the size to %1 × %1: %2. Do you want to change it?

Editor &gt; Undo (Ctrl+Z) brings it back.</translation>
    </message>
    <message>
        <source>el cambio de tamaño</source>
        <translation>the change of size</translation>
    </message>
    <message>
        <source>se descarta 1 observación</source>
        <translation>1 observation is dropped</translation>
    </message>
    <message>
        <source>se descartan %1 observaciones</source>
        <translation>%1 observations are dropped</translation>
    </message>
    <message>
        <source>el diseño actual se reemplaza por el cíclico</source>
        <translation>the current design is replaced by the cyclic one</translation>
    </message>
    <message>
        <source>se descartan los otros %1 cuadrados del archivo</source>
        <translation>the file&apos;s other %1 squares are dropped</translation>
    </message>
    <message>
        <source>Deshecho: %1.</source>
        <translation>Undone: %1.</translation>
    </message>
    <message>
        <source>Rehecho: %1.</source>
        <translation>Redone: %1.</translation>
    </message>
    <message>
        <source> Editor &gt; Deshacer (Ctrl+Z) lo deshace.</source>
        <translation> Editor &gt; Undo (Ctrl+Z) undoes it.</translation>
    </message>
    <message>
        <source>el cambio de nombre de las filas</source>
        <translation>the renaming of the rows</translation>
    </message>
    <message>
        <source>el cambio de nombre de las columnas</source>
        <translation>the renaming of the columns</translation>
    </message>
    <message>
        <source>Puede manejar archivos de datos para el análisis aquí. Para analizar los datos actuales use la opción &apos;Guardar y Analizar&apos;</source>
        <translation>Here you can handle data files for the analysis. To analyse the current data use &apos;Save and Analyse&apos;</translation>
    </message>
    <message>
        <source>Listo.</source>
        <translation>Ready.</translation>
    </message>
    <message>
        <source>Listo</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>¿Desea guardar los cambios de «%1»?</source>
        <translation>Do you want to save the changes to &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Estado del diseño</source>
        <translation>State of the design</translation>
    </message>
    <message>
        <source>REFERENCIA: TRATAMIENTOS</source>
        <translation>KEY: TREATMENTS</translation>
    </message>
    <message>
        <source> (solo lectura)</source>
        <translation> (read-only)</translation>
    </message>
    <message>
        <source>Guardar como</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>El editor lee los libros de cálculo pero no los escribe: «%1» no se modifica. Guarde los datos como CSV largo (.csv), que Excel y LibreOffice abren.</source>
        <translation>The editor reads workbooks but does not write them: &quot;%1&quot; is left as it is. Save the data as a long CSV (.csv), which Excel and LibreOffice open.</translation>
    </message>
    <message>
        <source>Diseño de &amp;Williams (cross-over)...</source>
        <translation>&amp;Williams design (cross-over)...</translation>
    </message>
    <message>
        <source>Periodo</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Sujeto</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Diseño de Williams (cross-over) de 1 cuadrado, semilla %1</source>
        <translation>Williams design (cross-over) of 1 square, seed %1</translation>
    </message>
    <message>
        <source>Diseño de Williams (cross-over) de %1 cuadrados, semilla %2</source>
        <translation>Williams design (cross-over) of %1 squares, seed %2</translation>
    </message>
</context>
<context>
    <name>ls::app::ErrorDisplay</name>
    <message>
        <source>Permiso denegado</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>No existe el archivo o el directorio</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Sistema de archivos de sólo lectura</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>No queda espacio en el dispositivo</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Es un directorio</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>No es un directorio</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>El archivo ya existe</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Demasiados archivos abiertos</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Nombre de archivo demasiado largo</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Error de entrada/salida</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Archivo demasiado grande</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Demasiados niveles de enlaces simbólicos</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>No existe el dispositivo o la dirección</source>
        <translation>No such device or address</translation>
    </message>
    <message>
        <source>Cuota de disco excedida</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>No se puede abrir el archivo</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>No se puede crear el archivo</source>
        <translation>Cannot create the file</translation>
    </message>
    <message>
        <source>No se puede leer el archivo</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>No se puede escribir el archivo</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>No se puede reemplazar el archivo</source>
        <translation>Cannot replace the file</translation>
    </message>
    <message>
        <source>No se puede usar el archivo</source>
        <translation>Cannot use the file</translation>
    </message>
    <message>
        <source>No queda memoria suficiente para esta operación.</source>
        <translation>Not enough memory is left for this operation.</translation>
    </message>
    <message>
        <source>Error desconocido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>ls::app::FieldSquaresBox</name>
    <message>
        <source>propias de cada cuadrado</source>
        <translation>each square&apos;s own</translation>
    </message>
    <message>
        <source>comunes a los cuadrados</source>
        <translation>shared by the squares</translation>
    </message>
    <message>
        <source>Cuadrados</source>
        <translation>Squares</translation>
    </message>
    <message>
        <source>Filas</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>Columnas</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Cuadrado mostrado</source>
        <translation>Square shown</translation>
    </message>
    <message>
        <source>Cuadrado:</source>
        <translation>Square:</translation>
    </message>
    <message>
        <source>Filas:</source>
        <translation>Rows:</translation>
    </message>
    <message>
        <source>Columnas:</source>
        <translation>Columns:</translation>
    </message>
    <message>
        <source>En un cross-over las columnas son los sujetos, propios de cada cuadrado.</source>
        <translation>In a cross-over the columns are the subjects, each square&apos;s own.</translation>
    </message>
</context>
<context>
    <name>ls::app::FileDetails</name>
    <message>
        <source>Carpeta</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>ls::app::FileDialogOptions</name>
    <message>
        <source>CSV largo (fila, columna, tratamiento, respuesta)|*.csv</source>
        <translation>Long CSV (row, column, treatment, response)|*.csv</translation>
    </message>
    <message>
        <source>Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods</source>
        <translation>Spreadsheet workbook (Excel, LibreOffice)|*.xlsx;*.ods</translation>
    </message>
    <message>
        <source>Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|</source>
        <translation>All supported files|*.asc;*.csv;*.xlsx;*.ods|</translation>
    </message>
    <message>
        <source>Guardar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Guardar como CSV</source>
        <translation>Save as CSV</translation>
    </message>
</context>
<context>
    <name>ls::app::LayoutView</name>
    <message>
        <source>Diseño de tratamientos</source>
        <translation>Treatment design</translation>
    </message>
</context>
<context>
    <name>ls::app::LongCsvOpen</name>
    <message>
        <source>tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli</source>
        <translation>has lost plots or several squares; analyse it with latinsquare-cli</translation>
    </message>
    <message>
        <source>Abrir Archivo</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>El libro «%1» no se puede leer: %2</source>
        <translation>The workbook &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>línea %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>es demasiado grande para un cuadrado</source>
        <translation>is too large for a square</translation>
    </message>
    <message>
        <source>no es un archivo normal</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>El archivo «%1» no se puede leer como CSV largo: %2</source>
        <translation>The file &quot;%1&quot; cannot be read as a long CSV: %2</translation>
    </message>
    <message>
        <source>Elegir hoja</source>
        <translation>Choose sheet</translation>
    </message>
    <message>
        <source>El libro «%1» tiene %2 hojas. ¿Cuál desea abrir?</source>
        <translation>The workbook &quot;%1&quot; has %2 sheets. Which one do you want to open?</translation>
    </message>
    <message>
        <source> (hoja «%1»)</source>
        <translation> (sheet &quot;%1&quot;)</translation>
    </message>
</context>
<context>
    <name>ls::app::MainWindow</name>
    <message>
        <source>Ventanas</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Listo.</source>
        <translation>Ready.</translation>
    </message>
    <message>
        <source>Progreso</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Archivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Nuevo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Análisis de &amp;Datos...</source>
        <translation>&amp;Data Analysis...</translation>
    </message>
    <message>
        <source>&amp;Cálculo de Potencia...</source>
        <translation>&amp;Power Calculation...</translation>
    </message>
    <message>
        <source>&amp;Planificación...</source>
        <translation>P&amp;lanning...</translation>
    </message>
    <message>
        <source>&amp;Editor</source>
        <translation>&amp;Editor</translation>
    </message>
    <message>
        <source>&amp;Nuevo Archivo</source>
        <translation>&amp;New File</translation>
    </message>
    <message>
        <source>&amp;Abrir Archivo...</source>
        <translation>&amp;Open File...</translation>
    </message>
    <message>
        <source>Salir</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Ventana</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>&amp;Cascada</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>&amp;Mosaico</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>A&amp;yuda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Acerca de...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Herramientas</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Nuevo Editor</source>
        <translation>New Editor</translation>
    </message>
    <message>
        <source>Nuevo Análisis</source>
        <translation>New Analysis</translation>
    </message>
    <message>
        <source>Nueva Potencia</source>
        <translation>New Power</translation>
    </message>
    <message>
        <source>Planificación</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>«%1» ya está abierto en esta ventana.</source>
        <translation>&quot;%1&quot; is already open in this window.</translation>
    </message>
</context>
<context>
    <name>ls::app::PlanChart</name>
    <message>
        <source>Potencia de la prueba F según el número de cuadrados</source>
        <translation>Power of the F test by the number of squares</translation>
    </message>
    <message>
        <source>Número de cuadrados</source>
        <translation>Number of squares</translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Potencia de la prueba F</source>
        <translation>Power of the F test</translation>
    </message>
    <message>
        <source>Potencia buscada</source>
        <translation>Target power</translation>
    </message>
</context>
<context>
    <name>ls::app::PlanningWindow</name>
    <message>
        <source>Planificación</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Desviación típica del error</source>
        <translation>Error standard deviation</translation>
    </message>
    <message>
        <source>Coeficiente de variación (%)</source>
        <translation>Coefficient of variation (%)</translation>
    </message>
    <message>
        <source>Media general:</source>
        <translation>Grand mean:</translation>
    </message>
    <message>
        <source>Diferencia mínima entre dos tratamientos</source>
        <translation>Smallest difference between two treatments</translation>
    </message>
    <message>
        <source>Medias esperadas (separadas por ;)</source>
        <translation>Expected means (separated by ;)</translation>
    </message>
    <message>
        <source>f de Cohen</source>
        <translation>Cohen&apos;s f</translation>
    </message>
    <message>
        <source>automático</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>&amp;Tamaño del cuadrado:</source>
        <translation>Square &amp;size:</translation>
    </message>
    <message>
        <source>&amp;Efecto:</source>
        <translation>&amp;Effect:</translation>
    </message>
    <message>
        <source>&amp;Alfa:</source>
        <translation>&amp;Alpha:</translation>
    </message>
    <message>
        <source>&amp;Potencia buscada:</source>
        <translation>Target &amp;power:</translation>
    </message>
    <message>
        <source>&amp;Cuadrados en la tabla:</source>
        <translation>S&amp;quares in the table:</translation>
    </message>
    <message>
        <source>&amp;Filas:</source>
        <translation>&amp;Rows:</translation>
    </message>
    <message>
        <source>C&amp;olumnas:</source>
        <translation>C&amp;olumns:</translation>
    </message>
    <message>
        <source>Cuadrados</source>
        <translation>Squares</translation>
    </message>
    <message>
        <source>gl trat.</source>
        <translation>treat. df</translation>
    </message>
    <message>
        <source>gl error</source>
        <translation>error df</translation>
    </message>
    <message>
        <source>F crítica</source>
        <translation>Critical F</translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Gráfica</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Cuadrados del plan:</source>
        <translation>Squares of the plan:</translation>
    </message>
    <message>
        <source>&amp;Dibujar el plan en un editor</source>
        <translation>&amp;Draw the plan in an editor</translation>
    </message>
    <message>
        <source>&amp;Planificación</source>
        <translation>&amp;Planning</translation>
    </message>
    <message>
        <source>Guardar &amp;Gráfica...</source>
        <translation>Save &amp;Chart...</translation>
    </message>
    <message>
        <source>Guardar &amp;Reporte...</source>
        <translation>Save &amp;Report...</translation>
    </message>
    <message>
        <source>Con un coeficiente de variación, la media general no puede ser 0.</source>
        <translation>With a coefficient of variation, the grand mean cannot be 0.</translation>
    </message>
    <message>
        <source>«%1» no es un número.</source>
        <translation>&quot;%1&quot; is not a number.</translation>
    </message>
    <message>
        <source>Escriba %1 medias, una por tratamiento, separadas por «;» (hay %2).</source>
        <translation>Type %1 means, one per treatment, separated by &quot;;&quot; (there are %2).</translation>
    </message>
    <message>
        <source>Las medias son todas iguales: no hay efecto que detectar.</source>
        <translation>The means are all equal: there is no effect to detect.</translation>
    </message>
    <message>
        <source>El efecto debe ser un número mayor que 0.</source>
        <translation>The effect must be a number greater than 0.</translation>
    </message>
    <message>
        <source>El diseño no deja grados de libertad para el error.</source>
        <translation>The design leaves no degrees of freedom for the error.</translation>
    </message>
    <message>
        <source>Guardar Gráfica de Planificación</source>
        <translation>Save Planning Chart</translation>
    </message>
    <message>
        <source>Mapa de bits (BMP)|*.bmp</source>
        <translation>Bitmap (BMP)|*.bmp</translation>
    </message>
    <message>
        <source>Tabla CSV (cuadrados y potencias)|*.csv</source>
        <translation>CSV table (squares and powers)|*.csv</translation>
    </message>
    <message>
        <source>Medida de la variación</source>
        <translation>Measure of the variation</translation>
    </message>
    <message>
        <source>Cuadrados latinos</source>
        <translation>Latin squares</translation>
    </message>
    <message>
        <source>Diseño de Williams (cross-over), con efecto residual</source>
        <translation>Williams design (cross-over), with carry-over</translation>
    </message>
    <message>
        <source>Un diseño de Williams prueba los tratamientos directos ajustados por el efecto residual de primer orden: filas = periodos, columnas = sujetos.</source>
        <translation>A Williams design tests the direct treatment effects adjusted for first-order carry-over: rows = periods, columns = subjects.</translation>
    </message>
    <message>
        <source>D&amp;iseño:</source>
        <translation>D&amp;esign:</translation>
    </message>
    <message>
        <source>Un diseño de Williams tiene los periodos (filas) comunes a los cuadrados y los sujetos (columnas) propios de cada cuadrado.</source>
        <translation>A Williams design has the periods (rows) shared by the squares and the subjects (columns) each square&apos;s own.</translation>
    </message>
    <message>
        <source>Un diseño de Williams de %1 tratamientos va en pares de cuadrados: la tabla necesita un número par de cuadrados.</source>
        <translation>A Williams design of %1 treatments comes in pairs of squares: the table needs an even number of squares.</translation>
    </message>
    <message>
        <source>Eficiencia frente a un diseño sin efecto residual: %1 %</source>
        <translation>Efficiency against a design without carry-over: %1 %</translation>
    </message>
    <message>
        <source>Un diseño de Williams de %1 tratamientos va en pares de cuadrados: elija un número par de cuadrados para el plan.</source>
        <translation>A Williams design of %1 treatments comes in pairs of squares: choose an even number of squares for the plan.</translation>
    </message>
    <message>
        <source>Un plan guarda a lo más %1 parcelas: %2 cuadrados de %3 x %3 tienen %4.</source>
        <translation>A plan holds at most %1 plots: %2 squares of %3 x %3 have %4.</translation>
    </message>
</context>
<context>
    <name>ls::app::PowerChart</name>
    <message>
        <source>Prueba C</source>
        <translation>Test C</translation>
    </message>
    <message>
        <source>Prueba de Bennett</source>
        <translation>Bennett&apos;s test</translation>
    </message>
    <message>
        <source>Prueba M</source>
        <translation>Test M</translation>
    </message>
    <message>
        <source>Prueba de Zimmerman</source>
        <translation>Zimmerman&apos;s test</translation>
    </message>
    <message>
        <source>Potencias</source>
        <translation>Powers</translation>
    </message>
    <message>
        <source>Diferencia entre parámetros de localización</source>
        <translation>Difference between location parameters</translation>
    </message>
    <message>
        <source>Potencia Estimada</source>
        <translation>Estimated power</translation>
    </message>
    <message>
        <source>Prueba F</source>
        <translation>F test</translation>
    </message>
</context>
<context>
    <name>ls::app::PowerWindow</name>
    <message>
        <source>Uniforme</source>
        <translation>Uniform</translation>
    </message>
    <message>
        <source>Exponencial</source>
        <translation>Exponential</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Triangular</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Color de </source>
        <translation>Colour of </translation>
    </message>
    <message>
        <source>Potencia</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Tamaño del cuadrado:</source>
        <translation>Square size:</translation>
    </message>
    <message>
        <source>Tamaño del cuadrado</source>
        <translation>Square size</translation>
    </message>
    <message>
        <source>Número de Pruebas</source>
        <translation>Number of trials</translation>
    </message>
    <message>
        <source>Calcular</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Gráfica</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Potencias</source>
        <translation>Powers</translation>
    </message>
    <message>
        <source>&amp;Potencia</source>
        <translation>&amp;Power</translation>
    </message>
    <message>
        <source>Guardar &amp;Grafica...</source>
        <translation>Save &amp;Chart...</translation>
    </message>
    <message>
        <source>Guardar &amp;Reporte...</source>
        <translation>Save &amp;Report...</translation>
    </message>
    <message>
        <source>Leyenda</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>Reporte</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Hay un cálculo de potencia en curso.</source>
        <translation>A power calculation is running.</translation>
    </message>
    <message>
        <source>Guardar Gráfica de Potencia</source>
        <translation>Save Power Chart</translation>
    </message>
    <message>
        <source>Mapa de bits (BMP)|*.bmp</source>
        <translation>Bitmap (BMP)|*.bmp</translation>
    </message>
    <message>
        <source>Tabla CSV (diferencia y potencias)|*.csv</source>
        <translation>CSV table (difference and powers)|*.csv</translation>
    </message>
    <message>
        <source>grafica potencia.bmp</source>
        <translation>power chart.bmp</translation>
    </message>
    <message>
        <source>reporte.txt</source>
        <translation>report.txt</translation>
    </message>
    <message>
        <source>Como en los informes</source>
        <translation>As in the reports</translation>
    </message>
    <message>
        <source>Aproximaciones clásicas</source>
        <translation>Classical approximations</translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa) 5%</source>
        <translation>Significance level (alpha) 5%</translation>
    </message>
    <message>
        <source>Cómo se deciden las pruebas</source>
        <translation>How the tests are decided</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Nivel de significancia (alfa) %1</source>
        <translation>Significance level (alpha) %1</translation>
    </message>
</context>
<context>
    <name>ls::app::ReportExport</name>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Archivo de Texto (*.txt)|*.txt|Página HTML (*.html)|*.html</source>
        <translation>Text file (*.txt)|*.txt|HTML page (*.html)|*.html</translation>
    </message>
    <message>
        <source>Guardar Reporte</source>
        <translation>Save Report</translation>
    </message>
    <message>
        <source>Texto|*.txt|</source>
        <translation>Text|*.txt|</translation>
    </message>
    <message>
        <source>reporte.txt</source>
        <translation>report.txt</translation>
    </message>
</context>
<context>
    <name>ls::app::ResidualChart</name>
    <message>
        <source>Gráfica normal Q-Q de los residuos</source>
        <translation>Normal Q-Q plot of the residuals</translation>
    </message>
    <message>
        <source>Cuantiles teóricos</source>
        <translation>Theoretical quantiles</translation>
    </message>
    <message>
        <source>Residuos estandarizados</source>
        <translation>Standardized residuals</translation>
    </message>
    <message>
        <source>Recta por los cuartiles</source>
        <translation>Line through the quartiles</translation>
    </message>
    <message>
        <source>Residuos contra valores ajustados</source>
        <translation>Residuals against fitted values</translation>
    </message>
    <message>
        <source>Valores ajustados</source>
        <translation>Fitted values</translation>
    </message>
    <message>
        <source>Residuos</source>
        <translation>Residuals</translation>
    </message>
    <message>
        <source>Cero</source>
        <translation>Zero</translation>
    </message>
</context>
<context>
    <name>ls::app::ResidualWindow</name>
    <message>
        <source>Gráfica normal Q-Q</source>
        <translation>Normal Q-Q plot</translation>
    </message>
    <message>
        <source>Residuos contra ajustados</source>
        <translation>Residuals against fitted</translation>
    </message>
    <message>
        <source>&amp;Gráfica</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>Residuos</source>
        <translation>Residuals</translation>
    </message>
    <message>
        <source>&amp;Guardar Gráfica Q-Q...</source>
        <translation>&amp;Save Q-Q Plot...</translation>
    </message>
    <message>
        <source>Guardar Gráfica de &amp;Residuos...</source>
        <translation>Save &amp;Residual Plot...</translation>
    </message>
    <message>
        <source>&amp;Copiar Gráfica Q-Q</source>
        <translation>&amp;Copy Q-Q Plot</translation>
    </message>
    <message>
        <source>Copiar Gráfica de R&amp;esiduos</source>
        <translation>Copy R&amp;esidual Plot</translation>
    </message>
    <message>
        <source>Guardar como</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Mapa de Bits (BMP)|*.bmp</source>
        <translation>Bitmap (BMP)|*.bmp</translation>
    </message>
    <message>
        <source>residuos.png</source>
        <translation>residuals.png</translation>
    </message>
</context>
<context>
    <name>ls::app::TableMessages</name>
    <message>
        <source>Abrir Archivo</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Hay un error en el archivo, o no es un archivo ASCII.</source>
        <translation>There is an error in the file, or it is not an ASCII file.</translation>
    </message>
    <message>
        <source>La tabla del archivo tiene %1 filas y %2 columnas: un cuadrado latino tiene tantas filas como columnas.</source>
        <translation>The file&apos;s table has %1 rows and %2 columns: a Latin square has as many rows as columns.</translation>
    </message>
    <message>
        <source>el archivo termina antes de los nombres de las columnas</source>
        <translation>the file ends before the names of the columns</translation>
    </message>
    <message>
        <source>nombres de las columnas no válidos</source>
        <translation>invalid column names</translation>
    </message>
    <message>
        <source>el archivo termina antes del comienzo de la fila %1</source>
        <translation>the file ends before the start of row %1</translation>
    </message>
    <message>
        <source>atributo no válido en la fila %1</source>
        <translation>invalid attribute in row %1</translation>
    </message>
    <message>
        <source>el archivo termina antes de la fila %1, columna %2</source>
        <translation>the file ends before row %1, column %2</translation>
    </message>
    <message>
        <source>el archivo termina dentro del valor de la fila %1, columna %2, sin su fin de línea</source>
        <translation>the file ends inside the value of row %1, column %2, without its end of line</translation>
    </message>
    <message>
        <source>valor no válido en la fila %1, columna %2</source>
        <translation>invalid value in row %1, column %2</translation>
    </message>
    <message>
        <source>El archivo se leyó sólo en parte: %1 (línea %2 del archivo). Las celdas siguientes no se leyeron y quedan como parcelas perdidas.</source>
        <translation>The file was read only in part: %1 (line %2 of the file). The cells after it were not read and are left as lost plots.</translation>
    </message>
</context>
<context>
    <name>ls::app::WilliamsDialog</name>
    <message>
        <source>Diseño de Williams (cross-over)</source>
        <translation>Williams design (cross-over)</translation>
    </message>
    <message>
        <source>Los periodos van en las filas y los sujetos en las columnas; cada tratamiento sigue a cada otro el mismo número de veces, así el efecto residual de primer orden queda equilibrado. Con un número impar de tratamientos el diseño son pares de cuadrados: el cuadrado y su imagen especular.</source>
        <translation>The periods go in the rows and the subjects in the columns; each treatment follows every other the same number of times, so the first-order carry-over is balanced. With an odd number of treatments the design is pairs of squares: the square and its mirror image.</translation>
    </message>
    <message>
        <source>al azar</source>
        <translation>random</translation>
    </message>
    <message>
        <source>&amp;Aleatorizar</source>
        <translation>&amp;Randomize</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Un plan guarda a lo más %1 parcelas: un diseño de Williams de %2 tratamientos tiene %3.</source>
        <translation>A plan holds at most %1 plots: a Williams design of %2 treatments has %3.</translation>
    </message>
    <message>
        <source>&amp;Tratamientos (periodos):</source>
        <translation>&amp;Treatments (periods):</translation>
    </message>
    <message>
        <source>&amp;Cuadrados:</source>
        <translation>&amp;Squares:</translation>
    </message>
    <message>
        <source>&amp;Semilla:</source>
        <translation>S&amp;eed:</translation>
    </message>
</context>
</TS>
