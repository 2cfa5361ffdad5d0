-- Seed rows of the local database. Each statement ends with ';' at the end of a line.
-- The seven templates of Settings are filled from templates/<column>.txt at installation.
INSERT INTO [Settings] ([Kindle Previewer], [Adobe Previewer], [DefaultImageWidthPct],
                        [ResourcesUrl], [UuidGeneratorUrl], [ValidatorUrl])
VALUES ('', '', 100, 'https://www.w3.org/publishing/epub3/', 'https://www.uuidgenerator.net/',
        'https://www.w3.org/publishing/epubcheck/');


-- Trim sizes of the common print-on-demand services (inches).
INSERT INTO [Print Settings] ([TrimSize], [PageWidth], [PageLength], [TopMargin], [BottomMargin], [LeftMargin],
  [RightMargin], [HeaderDistance], [FooterDistance], [Gutter], [MirrorMargins]) VALUES
  ('5x8',       5.0,  8.0,   0.75, 0.75, 0.6,  0.5,  0.4, 0.4, 0.15, 1),
  ('5.25x8',    5.25, 8.0,   0.75, 0.75, 0.6,  0.5,  0.4, 0.4, 0.15, 1),
  ('5.5x8.5',   5.5,  8.5,   0.75, 0.75, 0.65, 0.5,  0.4, 0.4, 0.15, 1),
  ('6x9',       6.0,  9.0,   0.8,  0.8,  0.7,  0.55, 0.45, 0.45, 0.2, 1),
  ('6.14x9.21', 6.14, 9.21,  0.8,  0.8,  0.7,  0.55, 0.45, 0.45, 0.2, 1),
  ('7x10',      7.0,  10.0,  0.85, 0.85, 0.75, 0.6,  0.5, 0.5, 0.25, 1),
  ('8.5x11',    8.5,  11.0,  1.0,  1.0,  0.85, 0.75, 0.5, 0.5, 0.25, 1);

-- Serif fonts that Debian ships, then the common office names.
INSERT INTO [Font List] ([Font Name]) VALUES
  ('Liberation Serif'), ('DejaVu Serif'), ('TeX Gyre Pagella'), ('TeX Gyre Termes'), ('TeX Gyre Schola'),
  ('TeX Gyre Bonum'), ('Linux Libertine O'), ('Gentium Plus'), ('Times New Roman'), ('Georgia'),
  ('Garamond'), ('Book Antiqua'), ('Palatino Linotype'), ('Cambria');
