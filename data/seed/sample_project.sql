-- The sample project of a new book database.
INSERT INTO [Books] ([ProjectName], [Title], [Subtitle], [Author], [Publisher], [Copyright],
  [TrimSize], [FontName], [Title FontSize], [Author FontSize], [Chapter Title FontSize], [FontSize],
  [ChapterTitleAlign], [FrontMatterTextAlign], [EndMatterTextAlign], [BlankPageBeforeChap1], [ShowContents],
  [ShowHeaderText], [ChapterBlankLines], [SpaceChapters])
VALUES ('Sample Book', 'The Lighthouse Keeper', 'A Short Novel', 'Jane Example', 'Larkmoor Press',
  '2026 Jane Example', '6x9', 'Liberation Serif', 24, 18, 18, 11, 'Center', 'Center', 'Left', 0, 1, 1, 4, 1);
